#include "browser/DoubleClickCallback.h"

namespace tesselui {

DoubleClickCallback::~DoubleClickCallback() = default;

}  // namespace tesselui
