#pragma once

#include <optional>

// Internal to libmoxui: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::backend {

// The resolution the X display's resource database gives as Xft.dpi, the setting desktops
// use to scale their interfaces; nothing without an X display, without the setting, or in a
// build without Xlib.
std::optional<float> ReadXftDpi();

}  // namespace moxui::backend

#pragma GCC visibility pop
