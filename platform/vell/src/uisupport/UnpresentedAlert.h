#pragma once

#include "vell/uisupport/AlertLog.h"

// Internal to libvell: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace vell::uisupport {

// An alert that no presenter takes: recorded in AlertLog, then shown on the current display
// backend, or written to stderr as "title: message" (with " (details)" when it has them) when
// there is none, so it is never lost.
void ShowUnpresentedAlert(const AlertRecord& record);

}  // namespace vell::uisupport

#pragma GCC visibility pop
