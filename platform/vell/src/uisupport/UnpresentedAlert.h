#pragma once

#include "vell/uisupport/AlertLog.h"

namespace vell::uisupport {

// An alert that no presenter takes: recorded in AlertLog, then shown on the current display
// backend, or written to stderr as "title: message" when there is none, so it is never lost.
void ShowUnpresentedAlert(const AlertRecord& record);

}  // namespace vell::uisupport
