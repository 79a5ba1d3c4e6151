#pragma once

#include "moxui/controls/UI_EditText.h"

namespace tesselui {

// The dialogs' search field: a text field with a magnifier and a hint, that leaves Up and Down
// to the dialog, which goes on to the source tree with them (a one-line field has no lines to
// move between). Ctrl+F and a click reach it; Tab reaches it where its dialog places it (after
// the project browser, or first), rather than where it sits above the source column.
class SearchField : public moxui::controls::UI_EditText {
public:
    SearchField();

    bool UI_KeyDown(const moxui::ui::KeyEvent& event) override;
    TabPlacement UI_GetTabPlacement() const override { return tabPlacement; }
    void SetTabPlacement(TabPlacement placement) { tabPlacement = placement; }

private:
    TabPlacement tabPlacement{TabPlacement::Kind::kFirst, nullptr};
};

}  // namespace tesselui
