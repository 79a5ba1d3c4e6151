/*
 * Sets the search mark on a text field and reports Up and Down as unhandled before the base sees
 * them.
 */
#include "dialogs/SearchField.h"

namespace tesselui {

SearchField::SearchField() {
    SetMark(Mark::kSearch);
}

bool SearchField::UI_KeyDown(const moxui::ui::KeyEvent& event) {
    if (event.key == moxui::ui::Key::kUp || event.key == moxui::ui::Key::kDown) {
        return false;
    }
    return UI_EditText::UI_KeyDown(event);
}

}  // namespace tesselui
