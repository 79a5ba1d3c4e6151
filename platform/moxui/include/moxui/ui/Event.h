#pragma once

#include <cstdint>
#include <string>

#include "moxcore/geom/Rect.h"
#include "moxcore/utility/Flags.h"

namespace moxui::ui {

// Modifier keys held during an event.
using Modifiers = moxcore::utility::Flags<unsigned char>;
inline constexpr unsigned char kModShift = 0x01;
inline constexpr unsigned char kModControl = 0x02;
inline constexpr unsigned char kModAlt = 0x04;

enum class MouseButton : std::uint8_t { kLeft, kMiddle, kRight };

// A mouse event as a node sees it: `where` is in the receiving node's local coordinates
// (its own top-left is 0,0). clickCount is 1 for a click, 2 for a double-click.
struct MouseEvent {
    moxcore::geom::PointF where;
    Modifiers modifiers;
    MouseButton button = MouseButton::kLeft;
    std::int32_t clickCount = 1;
    float wheelDelta = 0.0f;  // wheel events only; positive scrolls content up
    // Wheel events only: a sideways wheel or trackpad; positive scrolls content left.
    float wheelDeltaX = 0.0f;
    // Mouse moves only: whether the left button is held (a drag).
    bool buttonHeld = false;
};

// Text an input method is composing, not typed yet: shown in place at the caret until the
// method commits it (as Key::kCharacter text) or clears it (an empty text).
struct TextCompositionEvent {
    std::u16string text;
    std::int32_t cursor = 0;  // in UTF-16 code units from the start of `text`
};

enum class Key : std::uint8_t {
    kNone,
    kCharacter,  // a typed character, in KeyEvent::character
    kReturn,
    kEscape,
    kTab,
    kSpace,
    kUp,
    kDown,
    kLeft,
    kRight,
    kHome,
    kEnd,
    kPageUp,
    kPageDown,
    kBackspace,
    kDelete,
};

struct KeyEvent {
    Key key = Key::kNone;
    char16_t character = 0;
    Modifiers modifiers;
};

}  // namespace moxui::ui
