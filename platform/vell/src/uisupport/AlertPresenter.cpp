#include "vell/uisupport/AlertPresenter.h"

namespace vell::uisupport {

AlertPresenter::~AlertPresenter() = default;

}  // namespace vell::uisupport
