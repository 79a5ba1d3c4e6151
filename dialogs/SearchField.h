#pragma once

#include "moxui/controls/UI_EditText.h"

namespace tesselui {

// The dialogs' search field: a text field that leaves Up and Down to the dialog, which goes on
// to the source tree with them (a one-line field has no lines to move between). Ctrl+F and a
// click reach it; Tab keeps the dialog's order and passes it by.
class SearchField : public moxui::controls::UI_EditText {
public:
    bool UI_KeyDown(const moxui::ui::KeyEvent& event) override;
    bool UI_IsInTabOrder() const override { return false; }
};

}  // namespace tesselui
