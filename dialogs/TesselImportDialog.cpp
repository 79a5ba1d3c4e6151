#include "tesselui/TesselImportDialog.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>

#include "dialogs/BrowserColumns.h"
#include "dialogs/BrowserPane.h"
#include "dialogs/ChosenProjectOpening.h"
#include "dialogs/ControlIds.h"
#include "dialogs/ImportDialogGeometry.h"
#include "dialogs/PendingOk.h"
#include "dialogs/RecentProjectsRoot.h"
#include "dialogs/SearchBar.h"
#include "dialogs/ServerFilter.h"
#include "import/shared/ErrorReporting.h"
#include "moxcore/config/Localizer.h"
#include "moxui/controls/UI_ControlChangedMessage.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/ui/MessageFunctionAdapter.h"
#include "moxui/utility/DynamicCastOrThrow.h"
#include "tessel/LinkError.h"
#include "tesselui/TesselTrackView.h"
#include "vell/hierarchyview/HierarchyEntryBase.h"
#include "vell/selection/Manager.h"
#include "vell/selection/Node.h"
#include "vell/sharedui/UIShellTrackView.h"
#include "vell/trackview/MOXPlatformView.h"
#include "vell/trackview/TrackView.h"

namespace tesselui {

namespace {

using moxui::controls::UI_Popup;
using moxui::controls::UI_StaticText;
using moxui::controls::UI_TextButton;
using moxui::utility::DynamicCastOrThrow;
using namespace ids;

std::u16string Localized(const char* keyWithDefault) {
    return moxcore::config::Localizer::Get().GetString(keyWithDefault);
}

// The control `id` of `dialog` as a T, const for a const dialog; the reference GetNodeForID
// gave is dropped on return, the dialog's node tree keeps the control alive.
template <typename T, typename Dialog>
auto* LookUpTyped(Dialog& dialog, const std::string& id) {
    using Control = std::conditional_t<std::is_const_v<Dialog>, const T, T>;
    const auto node = dialog.GetNodeForID(id);
    return DynamicCastOrThrow<Control>(node.get());
}

}  // namespace

TesselImportDialog::TesselImportDialog(ServerList& servers, tessel::Server& server,
                                       tessel::Project& project, SourceSelection& selection,
                                       const moxui::pictor::SupplierInterface* supplier,
                                       const moxui::utility::ResourceManager* resources,
                                       const std::string& layoutName, const std::u16string& title,
                                       moxcore::proplist::PropList* settings,
                                       moxui::ui::UI_Node* parent, bool isModal,
                                       moxcore::geom::PointT<float> origin)
    : UI_ArchivedDialog(supplier, resources, layoutName, title, parent, isModal, true, origin,
                        CustomAdapter(), false),
      selectionManager(nullptr),
      shellView(nullptr),
      servers(servers),
      server(server),
      project(project),
      selection(selection),
      rightMargin(0.0f),
      columnGap(0.0f),
      settings(settings),
      trackView(nullptr),
      geometry(std::make_unique<ImportDialogGeometry>(*this)) {
    UI_TextButton* okButton = GetTextButtonForID(kOkButton);
    UI_TextButton* cancelButton = GetTextButtonForID(kCancelButton);
    UI_Popup* popup = SetUpServerPopup();
    UI_StaticText* serverStatic = FindServerStatic();
    okButton->SetText(Localized("$$$/tesselui/ImportDlog/OK=OK"));
    cancelButton->SetText(Localized("$$$/tesselui/ImportDlog/Cancel=Cancel"));
    SetButtons(okButton, cancelButton);
    NameViewsByLabels();
    // A browser node without a track view ends construction here, without an error.
    if (!FindShellView()) {
        return;
    }
    serverFilter = std::make_unique<ServerFilter>(this->servers, *shellView);
    serverFilter->ListServers(popup);
    if (popup != nullptr) {
        popup->SetValue(0);
    }
    if (this->servers.size() == 1) {
        serverFilter->ShowSingleServer(*this, popup, serverStatic);
    }
    // After the steps that ask the servers what they must, so that an icon never changes which
    // call of theirs fails.
    serverFilter->SetProjectFileIcons();
    // Before the browser restores its selection, so that it restores it among the file types
    // the user will see.
    serverFilter->Restore(popup, settings, kServerFilterKey);
    // Without roots given by the host, the browser offers the recent projects first.
    RecentProjectsRoot(this->servers).OfferIn(*shellView);
    browserPane = std::make_unique<BrowserPane>(*this, *shellView);
    browserPane->RestoreState(settings);
    browserPane->InstallLocationField();
    browserColumns = std::make_unique<BrowserColumns>(*this, *shellView, settings);
    InstallSourceTree();
    ListenToSourceTree();
    searchBar = std::make_unique<SearchBar>(*this, *trackView);
    GetNodeForID(kOkButton)->UI_SetDisabled(true);
    ShowRestoredProject();
    FocusViewOf(kShellView);
}

void TesselImportDialog::NameViewsByLabels() {
    // A screen reader says a view by the label above it; the labels' own texts change with a
    // one-server dialog's kind, so the views are named by id, not by a copy of the text.
    const std::pair<const char*, const char*> named[] = {
        {kShellView, kProjectLabel}, {kCompView, kSourceLabel}, {kServerPopup, kServerStatic}};
    for (const auto& [view, label] : named) {
        if (const moxui::ui::UI_Node::Ptr node = GetNodeForID(view)) {
            node->SetAccessibleLabelID(label);
        }
    }
}

void TesselImportDialog::FocusViewOf(const std::string& id) {
    if (auto* scroll = dynamic_cast<moxui::controls::UI_ScrollView*>(GetNodeForID(id).get())) {
        UI_SetFocus(scroll->GetContentView().get());
    }
}

// The members go first, then the listener part (which leaves the tree's broadcaster), then the
// archived dialog with its controls, the source tree among them.
TesselImportDialog::~TesselImportDialog() = default;

UI_TextButton* TesselImportDialog::GetTextButtonForID(const std::string& id) {
    return LookUpTyped<UI_TextButton>(*this, id);
}

const UI_TextButton* TesselImportDialog::GetTextButtonForID(const std::string& id) const {
    return LookUpTyped<UI_TextButton>(*this, id);
}

UI_Popup* TesselImportDialog::GetPopupForID(const std::string& id) {
    return LookUpTyped<UI_Popup>(*this, id);
}

const UI_Popup* TesselImportDialog::GetPopupForID(const std::string& id) const {
    return LookUpTyped<UI_Popup>(*this, id);
}

UI_StaticText* TesselImportDialog::GetStaticTextForID(const std::string& id) {
    return LookUpTyped<UI_StaticText>(*this, id);
}

const UI_StaticText* TesselImportDialog::GetStaticTextForID(const std::string& id) const {
    return LookUpTyped<UI_StaticText>(*this, id);
}

vell::trackview::TrackView* TesselImportDialog::GetTrackViewForNode(moxui::ui::UI_Node* node) {
    auto* scroll = dynamic_cast<moxui::controls::UI_ScrollView*>(node);
    if (scroll == nullptr) {
        return nullptr;
    }
    auto* platform =
        dynamic_cast<vell::trackview::MOXPlatformView*>(scroll->GetContentView().get());
    return platform != nullptr ? platform->GetTrackView() : nullptr;
}

UI_Popup* TesselImportDialog::SetUpServerPopup() {
    if (!GetNodeForID(kServerPopup)) {
        return nullptr;
    }
    UI_Popup* popup = GetPopupForID(kServerPopup);
    ServerFilter::LocalizeAllServers(*popup);
    // Bound to the virtual handler, so a derived dialog's override is reached. The popup keeps
    // the callback for its lifetime, which ends with this dialog's node tree.
    using Changed = moxui::controls::UI_ControlChangedMessage;
    popup->NotifyWhenChanged(boost::make_shared<UI_Popup::ChangeCallback>(
        moxui::ui::MessageFunctionAdapter<Changed>(boost::bind(
            &TesselImportDialog::OnServerPopupChanged, this, boost::placeholders::_1))));
    return popup;
}

UI_StaticText* TesselImportDialog::FindServerStatic() {
    return GetNodeForID(kServerStatic) ? GetStaticTextForID(kServerStatic) : nullptr;
}

bool TesselImportDialog::FindShellView() {
    vell::trackview::TrackView* browserTrack = GetTrackViewForNode(GetNodeForID(kShellView).get());
    if (browserTrack == nullptr) {
        return false;
    }
    const std::vector<vell::trackview::Overlay*> overlays = browserTrack->GetOverlays();
    // A browser track without its file browser is a broken layout: a clear error, not a crash.
    shellView = DynamicCastOrThrow<vell::sharedui::UIShellTrackView>(
        overlays.empty() ? nullptr : overlays.front());
    return true;
}

void TesselImportDialog::InstallSourceTree() {
    auto* scroll = DynamicCastOrThrow<moxui::controls::UI_ScrollView>(GetNodeForID(kCompView));
    auto* platform = DynamicCastOrThrow<vell::trackview::MOXPlatformView>(scroll->GetContentView());
    vell::trackview::TrackView* treeTrack = platform->GetTrackView();
    auto tree = std::make_unique<TesselTrackView>(servers, treeTrack,
                                                  *shellView->GetSelectionManager(), false);
    trackView = tree.get();
    treeTrack->InstallOverlay(std::move(tree), false);
    trackView->BuildHierarchy();
}

void TesselImportDialog::ListenToSourceTree() {
    selectionManager = trackView->GetSelectionManager();
    selectionManager->GetSelectionChangeNotifier().AddListener(this);
}

void TesselImportDialog::ShowRestoredProject() {
    // The browser's selection was restored before the tree listened, so the tree never heard
    // of it: a project shown selected with an empty source pane. A browser nobody sees (the
    // select dialog's) chooses nothing; that dialog opens its own project.
    const moxui::ui::UI_Node::Ptr browser = GetNodeForID(kShellView);
    if (browser && browser->UI_IsVisible()) {
        trackView->FollowFileSelection();
    }
}

void TesselImportDialog::PlaceSearchField() {
    if (searchBar != nullptr) {
        searchBar->Place();
    }
    if (browserColumns != nullptr) {
        browserColumns->Place();
    }
}

bool TesselImportDialog::UI_KeyDown(const moxui::ui::KeyEvent& event) {
    if (searchBar != nullptr && searchBar->KeyDown(event)) {
        return true;
    }
    if (browserPane != nullptr && browserPane->KeyDown(event)) {
        return true;
    }
    return UI_ArchivedDialog::UI_KeyDown(event);
}

void TesselImportDialog::OnServerPopupChanged(moxui::controls::UI_ControlChangedMessage*) {
    serverFilter->ShowFileTypesFor(GetPopupForID(kServerPopup)->GetValue());
}

void TesselImportDialog::ListenToMessage(const vell::selection::SelectionChangeMessage&) {
    if (!pendingOk) {
        EnableOkForSelection();
    }
}

void TesselImportDialog::EnableOkForSelection() {
    const moxui::ui::UI_Node::Ptr okButton = GetNodeForID(kOkButton);
    if (!okButton) {
        return;
    }
    bool sourceSelected = false;
    for (vell::selection::Node* node : selectionManager->SelectedSelectables()) {
        auto* entry = dynamic_cast<vell::hierarchyview::HierarchyEntryBase*>(node);
        if (entry != nullptr && selectionManager->Selected(node) &&
            trackView->IsSourceNode(entry)) {
            sourceSelected = true;
            break;
        }
    }
    okButton->UI_SetDisabled(!sourceSelected);
}

void TesselImportDialog::DefaultCloseOk() {
    if (pendingOk) {
        return;  // the chosen project is opening already
    }
    geometry->Save(settings);
    pendingOk = std::make_unique<PendingOk>(servers, trackView);
    // Only while it is still the OK waiting: CompleteOk takes it first, and its alert runs a
    // loop in which the open's own result may arrive.
    const PendingOk* started = pendingOk.get();
    const auto completeIfWaiting = [this, started] {
        if (pendingOk.get() == started) {
            CompleteOk();
        }
    };
    if (pendingOk->Start(completeIfWaiting)) {
        CompleteOk();
        return;
    }
    ShowOkBusy(true);
}

void TesselImportDialog::CompleteOk() {
    const std::unique_ptr<PendingOk> pending = std::move(pendingOk);
    std::optional<ChosenProjectOpening> opening = pending->TakeOutcome();
    if (!opening) {
        return;
    }
    ShowOkBusy(false);
    if (opening->otherError) {
        std::rethrow_exception(opening->otherError);
    }
    if (opening->error) {
        ReportLinkError(*opening->error, {"open the chosen project", pending->GetProjectFile()});
        return;
    }
    selection.splice(selection.end(), pending->GetChosen());
    server = opening->server;
    project = opening->project;
    RecentProjectsRoot::Remember(pending->GetProjectFile());
    AbandonTreeWork();
    UI_ArchivedDialog::DefaultCloseOk();
}

void TesselImportDialog::ShowOkBusy(bool busy) {
    if (trackView != nullptr) {
        trackView->ShowOpening(busy);
    }
    if (busy) {
        if (const moxui::ui::UI_Node::Ptr okButton = GetNodeForID(kOkButton)) {
            okButton->UI_SetDisabled(true);
        }
    } else {
        EnableOkForSelection();
    }
}

void TesselImportDialog::DefaultCloseCancel() {
    if (pendingOk) {
        // The project OK was opening is not wanted any more.
        pendingOk.reset();
        ShowOkBusy(false);
    }
    geometry->Save(settings);
    AbandonTreeWork();
    UI_ArchivedDialog::DefaultCloseCancel();
}

void TesselImportDialog::AbandonTreeWork() {
    // A project still opening for the tree is not wanted once the dialog closes; it is closed
    // as soon as it opens, and nothing of it reaches the tree.
    if (trackView != nullptr) {
        trackView->AbandonPendingWork();
    }
}

void TesselImportDialog::DoInitialSizing() {
    const moxcore::geom::Rect32 placed = geometry->PlaceFirst();
    const ImportDialogGeometry::Margins margins = geometry->MeasureMargins(placed);
    rightMargin = margins.right;
    columnGap = margins.gap;
    UI_SizeChanged(UI_GetLocalRectF(false));
    const moxcore::geom::PointT<std::int32_t> minimum = MinimumWindowSize();
    UI_SetMinimumSize(minimum);
    if (settings != nullptr) {
        placedFromSettings = geometry->RestoreSaved(*settings, placed, minimum);
    }
    if (browserPane != nullptr) {
        browserPane->ScrollToRememberedFile();
    }
}

moxcore::geom::PointT<std::int32_t> TesselImportDialog::MinimumWindowSize() const {
    return geometry->MinimumSize({rightMargin, columnGap});
}

void TesselImportDialog::UI_SizeChanged(const moxcore::geom::RectT<float>& rect) {
    UI_ArchivedDialog::UI_SizeChanged(rect);
    // Only a layout with both columns is laid out here; the bindings have applied either way.
    if (!geometry->LayOutColumns(rect, {rightMargin, columnGap})) {
        return;
    }
    PlaceSearchField();
    if (browserPane != nullptr) {
        browserPane->Place();
    }
}

void TesselImportDialog::SaveSettings() {
    if (browserPane != nullptr) {
        browserPane->SaveState();
    }
    if (browserColumns != nullptr) {
        browserColumns->Save();
    }
    if (serverFilter != nullptr) {
        const moxui::ui::UI_Node::Ptr popup = GetNodeForID(kServerPopup);
        serverFilter->Save(popup ? GetPopupForID(kServerPopup) : nullptr, settings,
                           kServerFilterKey);
    }
}

}  // namespace tesselui
