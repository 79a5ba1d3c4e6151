#pragma once

#include <pango/pangocairo.h>

// Internal to libmoxui: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::render {

// The fonts every canvas and text layout lays text out with. Loading fonts is slow, so one font
// map serves the whole process and keeps what it loaded until the library unloads; it is held
// here rather than as pango's per-thread default so that it stays one object, reachable from
// one place.
PangoFontMap* SharedFontMap();

// The family every text is set in, measured and drawn alike.
inline constexpr const char* kTextFontFamily = "DejaVu Sans, Sans";

}  // namespace moxui::render

#pragma GCC visibility pop
