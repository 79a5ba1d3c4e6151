#pragma once

#include <optional>
#include <string_view>

#include "moxui/ui/Event.h"

namespace tesselhost {

// The key press a script's `key NAME` stands for: a key name (Return, Escape, Tab, Space, Up,
// Down, Left, Right, Home, End, PageUp, PageDown, Backspace, Delete) or one printable ASCII
// character, after any number of "Ctrl+", "Shift+" and "Alt+" prefixes ("Shift+Tab",
// "Ctrl+A"). A letter with Ctrl or Alt is the lower-case letter, as a keyboard reports the key.
// Empty when NAME names no key.
std::optional<moxui::ui::KeyEvent> ParseKeyName(std::string_view name);

}  // namespace tesselhost
