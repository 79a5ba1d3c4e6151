#pragma once

#include "moxui/render/Color.h"

namespace moxui::render {

// The colours and measures of the toolkit's light desktop look, shared by the renderer and by
// the libraries that paint nodes of their own (PaintableNode).
namespace theme {

inline constexpr Color kWindowBackground = 0xFFECECEC;
inline constexpr Color kText = 0xFF1E1E1E;
inline constexpr Color kDisabledText = 0xFF9A9A9A;

inline constexpr Color kControlTop = 0xFFFFFFFF;
inline constexpr Color kControlBottom = 0xFFF0F0F0;
inline constexpr Color kControlPressedTop = 0xFFD6D6D6;
inline constexpr Color kControlPressedBottom = 0xFFCACACA;
inline constexpr Color kControlDisabled = 0xFFF4F4F4;
inline constexpr Color kControlBorder = 0xFFA8A8A8;
inline constexpr Color kControlDisabledBorder = 0xFFD0D0D0;

// Under the pointer: a row of a list, a button.
inline constexpr Color kRowHover = 0xFFE8F0FC;
inline constexpr Color kControlHoverTop = 0xFFF4F8FE;
inline constexpr Color kControlHoverBottom = 0xFFD3E2F8;
inline constexpr Color kAccentHover = 0xFF4A86E6;
inline constexpr Color kAccent = 0xFF3875D7;
inline constexpr Color kAccentPressed = 0xFF2559AE;
inline constexpr Color kAccentBorder = 0xFF2A5DB0;
inline constexpr Color kAccentText = 0xFFFFFFFF;
// Opaque, so it keeps its contrast: 3.8:1 against kWindowBackground, 4.5:1 against
// kViewBackground (WCAG non-text contrast asks for 3:1).
inline constexpr Color kFocusRing = 0xFF3875D7;

inline constexpr Color kViewBackground = 0xFFFFFFFF;
inline constexpr Color kViewBorder = 0xFFA8A8A8;
// Selected rows of a view that does not have the keyboard focus.
inline constexpr Color kInactiveSelection = 0xFFD0D8E4;
// Selected text of a focused text field, behind dark text.
inline constexpr Color kTextSelection = 0xFFB3CDF5;
inline constexpr Color kTwisty = 0xFF6E6E6E;

inline constexpr Color kScrollTrack = 0x18000000;
inline constexpr Color kScrollThumb = 0x80606060;
inline constexpr float kScrollBarWidth = 8.0f;
inline constexpr float kScrollThumbMinLength = 20.0f;

inline constexpr Color kTooltipBackground = 0xFFFFFBE0;
inline constexpr Color kTooltipBorder = 0xFF8C8C7A;
inline constexpr float kTooltipPadding = 5.0f;

inline constexpr Color kMenuBackground = 0xFFFBFBFB;
inline constexpr Color kMenuBorder = 0xFF9C9C9C;
inline constexpr Color kMenuShadow = 0x30000000;

inline constexpr Color kCautionFill = 0xFFF5C211;
inline constexpr Color kCautionEdge = 0xFFB58A00;
inline constexpr Color kCautionMark = 0xFF2B2B2B;

// The ring lies round the focused control: kFocusRingOutset outside its edge, its last unit on
// the control's own edge.
inline constexpr float kFocusRingWidth = 3.0f;
inline constexpr float kFocusRingOutset = 2.0f;
inline constexpr float kTextInset = 6.0f;

}  // namespace theme

}  // namespace moxui::render
