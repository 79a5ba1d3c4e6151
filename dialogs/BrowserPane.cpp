/*
 * Drives the file browser inside the import dialog by calls on the browser and on nodes looked up
 * by id. RestoreState hands the settings to the browser, and SaveState takes them back from it, so
 * without a RestoreState that passed settings on, saving may find none. The location field exists
 * only after InstallLocationField; Place and KeyDown check for it and do nothing with it before
 * that.
 */
#include "dialogs/BrowserPane.h"

#include "dialogs/ControlIds.h"
#include "dialogs/ControlKey.h"
#include "moxcore/proplist/PropList.h"
#include "moxui/controls/UI_EditText.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/ui/UI_ArchivedDialog.h"
#include "moxui/utility/DynamicCastOrThrow.h"
#include "vell/sharedui/LocationField.h"
#include "vell/sharedui/UIShellTrackView.h"

namespace tesselui {

BrowserPane::BrowserPane(moxui::ui::UI_ArchivedDialog& dialog,
                         vell::sharedui::UIShellTrackView& browser)
    : dialog(dialog), browser(browser) {}

// Defined here, where LocationField is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
BrowserPane::~BrowserPane() = default;

bool BrowserPane::IsShown() const {
    const moxui::ui::UI_Node::ConstPtr node =
        static_cast<const moxui::ui::UI_Node&>(dialog).GetNodeForID(ids::kShellView);
    return node && node->UI_IsVisible();
}

void BrowserPane::RestoreState(moxcore::proplist::PropList* settings) {
    if (settings != nullptr) {
        // Set before Reset and OpenLoneRoot, so both already run with the saved choice; an absent
        // key counts as false.
        browser.SetShowHidden(settings->GetBool(kShowHiddenKey).value_or(false));
    }
    browser.Reset();
    if (IsShown()) {
        browser.OpenLoneRoot();
    }
    if (settings != nullptr) {
        browser.SetFolderSettings(settings);
        browser.RestoreSelectionState();
    }
}

void BrowserPane::InstallLocationField() {
    auto* scroll = moxui::utility::DynamicCastOrThrow<moxui::controls::UI_ScrollView>(
        dialog.GetNodeForID(ids::kShellView));
    locationField = std::make_unique<vell::sharedui::LocationField>(browser, *scroll);
}

void BrowserPane::SaveState() {
    moxcore::proplist::PropList* settings = browser.GetFolderSettings();
    if (settings == nullptr) {
        return;
    }
    browser.SaveSelectionState();
    if (browser.GetShowHidden()) {
        settings->SetBool(kShowHiddenKey, true);
    } else {
        // Absence is how false is stored, matching the value_or(false) in RestoreState.
        settings->Remove(kShowHiddenKey);
    }
}

void BrowserPane::ScrollToRememberedFile() {
    if (!IsShown()) {
        return;
    }
    // Pending layout is done first, since the scroll position depends on the view's final height.
    dialog.UI_LayoutIfNeeded();
    if (vell::hierarchyview::HierarchyEntryBase* focus = browser.GetFocusItem()) {
        browser.SetFocusItem(focus, true);
    }
}

void BrowserPane::Place() {
    if (locationField != nullptr) {
        locationField->Place();
    }
}

bool BrowserPane::KeyDown(const moxui::ui::KeyEvent& event) {
    const moxui::ui::UI_Node::Ptr node = dialog.GetNodeForID(ids::kShellView);
    if (!IsControlKey(event, u'l') || locationField == nullptr || !node ||
        !node->UI_IsReachable()) {
        return false;
    }
    if (!locationField->IsOpen()) {
        locationField->Open({});
        return true;
    }
    // Without an edit field under this id the key still counts as handled.
    auto* field = dynamic_cast<moxui::controls::UI_EditText*>(
        dialog.GetNodeForID(vell::sharedui::LocationField::kFieldID).get());
    if (field != nullptr) {
        dialog.UI_SetFocus(field);
        field->SelectAll();
    }
    return true;
}

}  // namespace tesselui
