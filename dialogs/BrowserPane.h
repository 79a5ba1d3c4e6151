#pragma once

#include <memory>

#include "moxui/ui/Event.h"

namespace moxcore::proplist {
class PropList;
}
namespace moxui::ui {
class UI_ArchivedDialog;
}
namespace vell::sharedui {
class LocationField;
class UIShellTrackView;
}  // namespace vell::sharedui

namespace tesselui {

// The import dialog's file browser pane ("ShellView"): its state restored from the host's
// settings and saved back, the remembered file scrolled into view at the window's size, and
// the field for a typed location over it (Ctrl+L).
class BrowserPane {
public:
    // The settings key of the browser's hidden (dot) entries: true while Ctrl+H shows them,
    // absent otherwise. Read by RestoreState, written by SaveState.
    static constexpr const char* kShowHiddenKey = "tesselui.showHiddenFiles";

    // `browser` is the file browser inside the dialog's "ShellView" scroll view; both must
    // outlive the pane (the dialog's members go before its nodes).
    BrowserPane(moxui::ui::UI_ArchivedDialog& dialog, vell::sharedui::UIShellTrackView& browser);
    ~BrowserPane();
    BrowserPane(const BrowserPane&) = delete;
    BrowserPane& operator=(const BrowserPane&) = delete;

    // Starts the browser afresh: a shown browser opens its one root, if it has only one; with
    // `settings` (may be null; not owned, must outlive the browser) its folder state is
    // restored.
    void RestoreState(moxcore::proplist::PropList* settings);
    // Makes the field for a typed location, which the browser's keys open too. Throws the
    // invalid-type-conversion error when "ShellView" is not a scroll view.
    void InstallLocationField();
    // Saves the folder state and whether hidden entries show into the browser's folder
    // settings, when it has any.
    void SaveState();
    // The browser scrolled to its focused row (the remembered file) when it restored its
    // state, for the view the layout had; this does so again at the window's own size.
    void ScrollToRememberedFile();
    // Puts the location field, once installed, over the browser where it is now.
    void Place();
    // Ctrl+L opens the typed location, or, open already, goes back to it with what was typed
    // selected, as a second Ctrl+L does in a browser's address bar. False for every other key,
    // and while the browser cannot be reached.
    bool KeyDown(const moxui::ui::KeyEvent& event);

private:
    bool IsShown() const;

    moxui::ui::UI_ArchivedDialog& dialog;
    vell::sharedui::UIShellTrackView& browser;
    // Over the browser while a location is typed; goes before the controls it was made with.
    std::unique_ptr<vell::sharedui::LocationField> locationField;
};

}  // namespace tesselui
