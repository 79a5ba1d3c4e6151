#pragma once

#include "browser/SourceTreeMessage.h"
#include "moxui/ui/Event.h"

namespace moxui::controls {
class UI_EditText;
class UI_StaticText;
}  // namespace moxui::controls
namespace moxui::ui {
class UI_ArchivedDialog;
}

namespace tesselui {

class TesselTrackView;

// The dialogs' search bar: the field ("Search") that filters the source tree, and the count of
// sources found ("SearchCount") in the button row. Made by code, the layouts stay as they are.
// Both follow the source tree ("CompView") and neither moves another node: the bar listens to
// the tree's messages, counting on kSearch and clearing the field on kProjectChange.
class SearchBar : private SourceTreeListener {
public:
    // Adds the two controls to `dialog`, whose node tree owns them, and follows `tree`; both
    // must outlive the bar (the dialog's members go before its nodes).
    SearchBar(moxui::ui::UI_ArchivedDialog& dialog, TesselTrackView& tree);
    ~SearchBar();
    SearchBar(const SearchBar&) = delete;
    SearchBar& operator=(const SearchBar&) = delete;

    // The field goes on the source label's row, over the right half of the source column, and
    // the count in the button row, ending before OK.
    void Place();
    // Ctrl+F focuses the field. In the field, Escape clears a text (an empty field leaves
    // Escape to the dialog) and Down goes to the tree, selecting the first source found when
    // nothing is selected. False for every other key.
    bool KeyDown(const moxui::ui::KeyEvent& event);

private:
    void ListenToMessage(const SourceTreeMessage& message) override;
    void TextChanged();
    void ShowCount();
    void GoToTree();

    moxui::ui::UI_ArchivedDialog& dialog;
    TesselTrackView& tree;
    moxui::controls::UI_EditText* field;    ///< owned by the dialog's node tree
    moxui::controls::UI_StaticText* count;  ///< owned by the dialog's node tree
};

}  // namespace tesselui
