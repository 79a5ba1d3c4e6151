#include "tessel/ServerBackend.h"

namespace tessel {

ServerBackend::~ServerBackend() = default;

}  // namespace tessel
