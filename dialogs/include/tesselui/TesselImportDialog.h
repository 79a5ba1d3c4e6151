#pragma once

#include <memory>
#include <string>
#include <vector>

#include "moxcore/geom/Rect.h"
#include "moxui/ui/UI_ArchivedDialog.h"
#include "tessel/Project.h"
#include "tessel/Server.h"
#include "tesselui/Export.h"
#include "tesselui/ImportTypes.h"
#include "vell/messaging/Listener.h"
#include "vell/selection/SelectionChangeMessage.h"

namespace moxcore::proplist {
class PropList;
}
namespace moxui::controls {
class UI_ControlChangedMessage;
class UI_EditText;
class UI_Popup;
class UI_StaticText;
class UI_TextButton;
}  // namespace moxui::controls
namespace moxui::pictor {
class SupplierInterface;
}
namespace moxui::utility {
class ResourceManager;
}
namespace vell::selection {
class Manager;
}
namespace vell::sharedui {
class UIShellTrackView;
}
namespace vell::trackview {
class TrackView;
}

namespace tesselui {

class BrowserColumns;
class BrowserPane;
class ImportDialogGeometry;
class PendingOk;
class SearchBar;
class ServerFilter;
class TesselTrackView;

/// The two-pane import dialog: a file browser ("ShellView") that lists the project files of
/// the given link servers, and the source tree ("CompView") of the file selected there. A popup
/// ("ServerPopup"), when the layout has one, narrows the browser to one server's file types.
///
/// Contract with its creator:
/// - The server, project and selection given to the constructor are outputs, bound by
///   reference; they must outlive the dialog. They are written only when the dialog closes
///   with OK (DefaultCloseOk): the selected sources appended to `selection`, the project file's
///   server assigned to `server` and the project opened on it into `project` (the creator then
///   owns that open project). Cancel writes none of them. When the server cannot be found or
///   the project cannot be opened, the link-service alert is shown, none of the three is
///   written and the dialog stays open.
/// - OK is enabled exactly while at least one source entry of the tree is selected.
/// - With `settings` (may be null; not owned) the browser's folder state is restored at
///   construction and saved by SaveSettings, and the window rectangle is restored by
///   DoInitialSizing and written under kGeometryKey at every close through DefaultCloseOk or
///   DefaultCloseCancel.
/// - Controls are found by id when needed; the typed lookups throw the core library's
///   invalid-type-conversion error for a missing control or one of another class, and so does
///   construction for a layout without the buttons (or, with one server, the labels).
///
/// Use: construct; DoInitialSizing; attach a double-click handler to GetTesselTrackView(); run
/// modally; SaveSettings; read the response and, after OK, the outputs; release the dialog.
class TESSELUI_API TesselImportDialog
    : public moxui::ui::UI_ArchivedDialog,
      private vell::messaging::Listener<const vell::selection::SelectionChangeMessage&> {
public:
    /// The settings key of the saved window rectangle, shared with the select-source dialog.
    static constexpr const char* kGeometryKey = "OrvaneLink_ImportCompDlog_SzPos";
    /// The settings key of the server popup's last choice: the chosen server's name (a UTF-16
    /// string), absent for "All Servers". Written by SaveSettings while the popup shows; read
    /// at construction, where a name no longer in the list, or a value of another type, gives
    /// the default, all servers.
    static constexpr const char* kServerFilterKey = "tesselui.serverFilter";

    /// Builds the dialog from the layout `layoutName` of `resources`, titled `title`, over
    /// `parent`, drawing through `supplier`; `servers` is copied. The outputs `server`,
    /// `project` and `selection` are bound by reference (see the class comment). Throws the
    /// invalid-type-conversion error for a layout without the controls it needs, and passes on
    /// a LinkError of the servers' names, kinds or extensions.
    TesselImportDialog(ServerList& servers, tessel::Server& server, tessel::Project& project,
                       SourceSelection& selection, const moxui::pictor::SupplierInterface* supplier,
                       const moxui::utility::ResourceManager* resources,
                       const std::string& layoutName, const std::u16string& title,
                       moxcore::proplist::PropList* settings, moxui::ui::UI_Node* parent,
                       bool isModal, moxcore::geom::PointT<float> origin);
    ~TesselImportDialog() override;

    /// The source tree; owned by the "CompView" track view. Null when construction ended early
    /// for a "ShellView" without a track view.
    TesselTrackView* GetTesselTrackView() const { return trackView; }

    /// OK: writes the window rectangle, then the outputs, and closes the dialog; when the
    /// chosen project cannot be opened, shows the link error alert and stays open. The project
    /// opens on a worker: when that takes more than a moment (a file changed since the tree
    /// read it), the dialog stays open and responsive, OK disabled and the tree's busy row
    /// showing, until the open ends and this goes on as above; Cancel meanwhile drops it.
    void DefaultCloseOk() override;
    /// Cancel: writes the window rectangle and closes the dialog without touching the outputs.
    void DefaultCloseCancel() override;
    /// True while an OK waits for its project to open.
    bool IsClosePending() const override { return pendingOk != nullptr; }

    /// Places the window once, right after construction: clamps its top and left, measures the
    /// column margins from the labels, lays the columns out, sets the window's minimum size
    /// (MinimumWindowSize) and restores the saved rectangle.
    void DoInitialSizing();
    /// Whether DoInitialSizing put the window at a rectangle saved in the settings.
    bool WasPlacedFromSettings() const { return placedFromSettings; }
    /// Saves the browser's folder state into its folder settings, when it has any, and, with
    /// settings and a shown server popup, the popup's choice under kServerFilterKey.
    void SaveSettings();

    /// The text button with `id`, which the dialog's node tree keeps alive; throws the
    /// invalid-type-conversion error when there is none or it is of another class.
    moxui::controls::UI_TextButton* GetTextButtonForID(const std::string& id);
    /// The same for a const dialog: the control as const.
    const moxui::controls::UI_TextButton* GetTextButtonForID(const std::string& id) const;
    /// The popup with `id`, looked up as GetTextButtonForID does.
    moxui::controls::UI_Popup* GetPopupForID(const std::string& id);
    /// The same for a const dialog: the control as const.
    const moxui::controls::UI_Popup* GetPopupForID(const std::string& id) const;
    /// The static text with `id`, looked up as GetTextButtonForID does.
    moxui::controls::UI_StaticText* GetStaticTextForID(const std::string& id);
    /// The same for a const dialog: the control as const.
    const moxui::controls::UI_StaticText* GetStaticTextForID(const std::string& id) const;
    /// The track view shown by `node` when it is a scroll view around a platform view; null
    /// when any step fails.
    static vell::trackview::TrackView* GetTrackViewForNode(moxui::ui::UI_Node* node);

protected:
    /// The smallest window at which nothing of the layout is clipped or overlapping, measured
    /// from the controls where the layout put them; DoInitialSizing sets it on the window.
    virtual moxcore::geom::PointT<std::int32_t> MinimumWindowSize() const;
    /// Keeps the two columns side by side at equal widths and down to the buttons.
    void UI_SizeChanged(const moxcore::geom::RectT<float>& rect) override;
    /// The tree's selection changed: enables OK while a source is selected.
    void ListenToMessage(const vell::selection::SelectionChangeMessage& message) override;
    /// The server popup changed: the browser shows the chosen server's file types, or all.
    virtual void OnServerPopupChanged(moxui::controls::UI_ControlChangedMessage* message);
    /// Gives the keyboard focus to the view inside the scroll view `id`, so that the dialog
    /// takes keys as it opens; nothing when there is no such view.
    void FocusViewOf(const std::string& id);
    /// The search field ("Search") goes on the source label's row, over the right half of the
    /// source column, and the count of sources found ("SearchCount") in the button row, ending
    /// before OK; both follow the source tree ("CompView"), and neither moves another node.
    void PlaceSearchField();
    /// Ctrl+F focuses the search field; Ctrl+L opens the file browser's typed location,
    /// whichever control has the focus. In the field, Escape clears a text (an empty field
    /// leaves Escape to the dialog) and Down goes to the tree, selecting the first source found
    /// when nothing is selected. Everything else is the dialog's.
    bool UI_KeyDown(const moxui::ui::KeyEvent& event) override;

private:
    /// Construction, in order; each returns what the next steps need.
    moxui::controls::UI_Popup* SetUpServerPopup();
    moxui::controls::UI_StaticText* FindServerStatic();
    void NameViewsByLabels();
    bool FindShellView();
    void InstallSourceTree();
    void ListenToSourceTree();
    void ShowRestoredProject();

    // Drops the source tree's pending open and expansions as the dialog closes.
    void AbandonTreeWork();
    // OK's open has ended: closes with the outputs, or shows its alert and stays open.
    void CompleteOk();
    // OK disabled and the tree's busy row shown while OK's open goes on.
    void ShowOkBusy(bool busy);
    // Enables OK exactly while a source is selected.
    void EnableOkForSelection();

    vell::selection::Manager* selectionManager;   ///< the tree's own; not owned
    vell::sharedui::UIShellTrackView* shellView;  ///< inside "ShellView"; not owned
    ServerList servers;
    tessel::Server& server;
    tessel::Project& project;
    SourceSelection& selection;
    float rightMargin;
    float columnGap;
    moxcore::proplist::PropList* settings;  ///< the host's; not owned
    TesselTrackView* trackView;             ///< owned by the "CompView" track view once installed
    /// The dialog's parts, each over its controls by id.
    const std::unique_ptr<ImportDialogGeometry> geometry;
    std::unique_ptr<BrowserPane> browserPane;        ///< once the browser is found
    std::unique_ptr<BrowserColumns> browserColumns;  ///< the browser's columns and headers
    std::unique_ptr<ServerFilter> serverFilter;      ///< once the browser is found
    std::unique_ptr<SearchBar> searchBar;            ///< once the source tree is installed
    bool placedFromSettings = false;                 ///< DoInitialSizing restored a saved rectangle
    /// The OK whose project is still opening; null otherwise.
    std::unique_ptr<PendingOk> pendingOk;
};

}  // namespace tesselui
