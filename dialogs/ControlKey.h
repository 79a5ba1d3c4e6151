#pragma once

#include "moxui/ui/Event.h"

namespace tesselui {

// Ctrl with the letter `lower` (either case), and no Alt: the dialogs' shortcuts.
bool IsControlKey(const moxui::ui::KeyEvent& event, char16_t lower);

}  // namespace tesselui
