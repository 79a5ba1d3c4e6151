/*
 * Tests a key event for Ctrl plus a letter; `lower` must be within a to z, so u'l' also matches
 * u'L'.
 */
#include "dialogs/ControlKey.h"

namespace tesselui {

bool IsControlKey(const moxui::ui::KeyEvent& event, char16_t lower) {
    return event.key == moxui::ui::Key::kCharacter && event.modifiers.Has(moxui::ui::kModControl) &&
           !event.modifiers.Has(moxui::ui::kModAlt) &&
           (event.character == lower || event.character == lower - u'a' + u'A');
}

}  // namespace tesselui
