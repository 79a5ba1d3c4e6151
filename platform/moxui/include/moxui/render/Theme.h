#pragma once

#include "moxui/render/Color.h"

namespace moxui::render {

// The measures of the toolkit's desktop look, shared by the renderer and by the libraries that
// paint nodes of their own (PaintableNode). Colours come from the window's Palette.
namespace theme {

inline constexpr float kScrollBarWidth = 8.0f;
inline constexpr float kScrollThumbMinLength = 20.0f;

inline constexpr float kTooltipPadding = 5.0f;

// The ring lies round the focused control: kFocusRingOutset outside its edge, its last unit on
// the control's own edge.
inline constexpr float kFocusRingWidth = 3.0f;
inline constexpr float kFocusRingOutset = 2.0f;
inline constexpr float kTextInset = 6.0f;

}  // namespace theme

}  // namespace moxui::render
