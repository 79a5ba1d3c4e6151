#include "tesselui/TesselImportDialog.h"

#include <algorithm>
#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>

#include "browser/BackgroundWork.h"
#include "dialogs/BrowserColumns.h"
#include "dialogs/ChosenProjectOpening.h"
#include "dialogs/MinimumSize.h"
#include "dialogs/ProjectFileIcon.h"
#include "dialogs/SearchField.h"
#include "dialogs/WindowPlacement.h"
#include "import/ErrorReporting.h"
#include "import/RecentProjects.h"
#include "moxcore/config/Localizer.h"
#include "moxcore/filesupport/File.h"
#include "moxcore/proplist/PropList.h"
#include "moxcore/proplist/Rect32.h"
#include "moxcore/utility/ReplaceInString.h"
#include "moxcore/utility/UnicodeString.h"
#include "moxui/controls/UI_ControlChangedMessage.h"
#include "moxui/controls/UI_EditText.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/ui/MessageFunctionAdapter.h"
#include "moxui/utility/DynamicCastOrThrow.h"
#include "tessel/LinkError.h"
#include "tesselui/ServerLookup.h"
#include "tesselui/TesselTrackView.h"
#include "vell/hierarchyview/HierarchyEntryBase.h"
#include "vell/hierarchyview/HierarchyGeometry.h"
#include "vell/selection/Manager.h"
#include "vell/selection/Node.h"
#include "vell/sharedui/LocationField.h"
#include "vell/sharedui/UIShellTrackView.h"
#include "vell/trackview/MOXPlatformView.h"
#include "vell/trackview/TrackView.h"

namespace tesselui {

namespace {

using moxcore::geom::RectF;
using moxui::controls::UI_Popup;
using moxui::controls::UI_StaticText;
using moxui::controls::UI_TextButton;
using moxui::utility::DynamicCastOrThrow;

constexpr const char* kOkButton = "OkButton";
constexpr const char* kCancelButton = "CancelButton";
constexpr const char* kServerPopup = "ServerPopup";
constexpr const char* kServerStatic = "ServerStatic";
constexpr const char* kProjectLabel = "Stat1";
constexpr const char* kSourceLabel = "Stat2";
constexpr const char* kShellView = "ShellView";
constexpr const char* kCompView = "CompView";
constexpr const char* kSearchField = "Search";
constexpr const char* kSearchCount = "SearchCount";

// With one server the server row is hidden and the labels take its place.
constexpr float kSingleServerLift = 44.0f;
// Space under a label, and above the OK button.
constexpr float kSpaceUnderLabel = 5.0f;
constexpr float kSpaceAboveButtons = 10.0f;
// The search field: its height, the gap down to the tree, its share of the column and its
// widest; the gap between the count and OK.
constexpr float kSearchFieldHeight = 22.0f;
constexpr float kSearchFieldGap = 2.0f;
constexpr float kSearchFieldShare = 0.5f;
constexpr float kSearchFieldMaxWidth = 240.0f;
constexpr float kSearchCountGap = 8.0f;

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

// Ctrl with the letter `lower` (either case), and no Alt.
bool IsControlKey(const moxui::ui::KeyEvent& event, char16_t lower) {
    return event.key == moxui::ui::Key::kCharacter && event.modifiers.Has(moxui::ui::kModControl) &&
           !event.modifiers.Has(moxui::ui::kModAlt) &&
           (event.character == lower || event.character == lower - u'a' + u'A');
}

void MoveUp(UI_StaticText& label, float distance) {
    RectF rect = label.UI_GetLocalRectF(true);
    rect.top -= distance;
    label.UI_SetLocalRectF(rect);
}

// "N (*e1, *e2)"; "N (*)" for a server without extensions.
std::u16string PopupLabel(const std::u16string& name,
                          const std::vector<std::u16string>& extensions) {
    std::u16string label = name + u" (*";
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        label += extensions[i];
        if (i + 1 < extensions.size()) {
            label += u", *";
        }
    }
    return label + u")";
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
      trackView(nullptr) {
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
    AddServerFileTypes(popup);
    if (popup != nullptr) {
        popup->SetValue(0);
    }
    if (this->servers.size() == 1) {
        ApplySingleServer(popup, serverStatic);
    }
    SetProjectFileIcons();
    RestoreServerFilter(popup);
    OfferRecentProjects();
    RestoreBrowserState();
    InstallLocationField();
    browserColumns = std::make_unique<BrowserColumns>(*this, *shellView, settings);
    InstallSourceTree();
    ListenToSourceTree();
    AddSearchField();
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
    // The layout writes its first entry as plain text; it is shown in the user's language
    // like every other text (the English text is the layout's own).
    if (!popup->GetItems().empty() && popup->GetItems().front() == u"All Servers") {
        popup->SetItemText(0, Localized("$$$/tesselui/ImportDlog/AllServers=All Servers"));
    }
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

void TesselImportDialog::AddServerFileTypes(UI_Popup* popup) {
    for (const auto& entry : servers) {
        const std::vector<std::u16string> extensions = entry.first.GetProjectExtensions();
        const std::u16string name = entry.first.GetServerName();
        for (const std::u16string& extension : extensions) {
            shellView->AddFileType(extension, false);
        }
        if (popup != nullptr) {
            popup->AddItem(PopupLabel(name, extensions));
        }
        listedServers.push_back({name, extensions});
    }
}

void TesselImportDialog::ApplySingleServer(UI_Popup* popup, UI_StaticText* serverStatic) {
    if (popup != nullptr) {
        popup->UI_Hide(true);
    }
    if (serverStatic != nullptr) {
        serverStatic->UI_Hide(true);
    }
    UI_StaticText* projectLabel = GetStaticTextForID(kProjectLabel);
    UI_StaticText* sourceLabel = GetStaticTextForID(kSourceLabel);
    MoveUp(*projectLabel, kSingleServerLift);
    MoveUp(*sourceLabel, kSingleServerLift);

    const tessel::Server& only = servers.front().first;
    const std::u16string kind =
        only.GetSourceKind() == u"Sequence"
            ? Localized("$$$/tesselui/ImportSource/VireoSequenceName=Sequence")
            : Localized("$$$/tesselui/ImportSource/KinemoCompName=Composition");
    UI_SetTitle(moxcore::utility::ReplaceInString(
        Localized("$$$/tesselui/ImportSource/Title2=Import @0 @1"), only.GetServerName(), kind));
    sourceLabel->SetValue(
        moxcore::utility::ReplaceInString(Localized("$$$/tesselui/ImportSource/Stat=@0:"), kind));
}

void TesselImportDialog::SetProjectFileIcons() {
    // After the steps that ask the servers what they must, so that an icon never changes which
    // call of theirs fails. A server that cannot tell its kind keeps the plain page: an icon is
    // not worth failing the dialog for.
    for (std::size_t i = 0; i < servers.size() && i < listedServers.size(); ++i) {
        std::u16string kind;
        try {
            kind = servers[i].first.GetSourceKind();
        } catch (const tessel::LinkError&) {
            continue;
        }
        const auto icon = ProjectFileIcon(kind);
        for (const std::u16string& extension : listedServers[i].extensions) {
            shellView->SetFileTypeImage(extension, icon);
        }
    }
}

void TesselImportDialog::RestoreServerFilter(UI_Popup* popup) {
    // Before the browser restores its selection, so that it restores it among the file types
    // the user will see. A hidden popup (one server) has no choice to restore.
    if (settings == nullptr || popup == nullptr || !popup->UI_IsVisible()) {
        return;
    }
    const std::u16string* saved = settings->GetUString(kServerFilterKey);
    if (saved == nullptr) {
        return;  // none saved, or a value of another type: the default, all servers
    }
    const auto found =
        std::find_if(listedServers.begin(), listedServers.end(),
                     [&](const ListedServer& listed) { return listed.name == *saved; });
    if (found == listedServers.end()) {
        return;  // that server is no longer in the list
    }
    const auto value = static_cast<std::int32_t>(found - listedServers.begin()) + 1;
    popup->SetValue(value);
    ShowFileTypesFor(value);
}

void TesselImportDialog::SaveServerFilter() {
    const moxui::ui::UI_Node::Ptr node = GetNodeForID(kServerPopup);
    if (settings == nullptr || !node || !node->UI_IsVisible()) {
        return;  // nothing was chosen: the saved choice stays for the next dialog with a popup
    }
    const std::int32_t value = GetPopupForID(kServerPopup)->GetValue();
    if (value >= 1 && static_cast<std::size_t>(value) <= listedServers.size()) {
        settings->SetUString(kServerFilterKey,
                             listedServers[static_cast<std::size_t>(value) - 1].name);
    } else {
        settings->Remove(kServerFilterKey);
    }
}

void TesselImportDialog::OfferRecentProjects() {
    // The source keeps its own copy of the servers: the browser that holds it is destroyed after
    // the dialog's members.
    shellView->SetFileListRoot(Localized("$$$/tesselui/ImportDlog/RecentProjects=Recent projects"),
                               [servers = this->servers] { return RecentProjectFiles(servers); });
}

void TesselImportDialog::InstallLocationField() {
    auto* scroll = DynamicCastOrThrow<moxui::controls::UI_ScrollView>(GetNodeForID(kShellView));
    locationField = std::make_unique<vell::sharedui::LocationField>(*shellView, *scroll);
}

void TesselImportDialog::RestoreBrowserState() {
    if (settings != nullptr) {
        shellView->SetShowHidden(settings->GetBool(kShowHiddenKey).value_or(false));
    }
    shellView->Reset();
    const moxui::ui::UI_Node::Ptr browser = GetNodeForID(kShellView);
    if (browser && browser->UI_IsVisible()) {
        shellView->OpenLoneRoot();
    }
    if (settings != nullptr) {
        shellView->SetFolderSettings(settings);
        shellView->RestoreSelectionState();
    }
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

void TesselImportDialog::AddSearchField() {
    // Made here rather than in the layouts, which stay as they are.
    boost::intrusive_ptr<SearchField> field(new SearchField);
    field->SetID(kSearchField);
    // A screen reader's name for the field, which has no label of its own.
    field->SetAccessibleName(Localized("$$$/tesselui/ImportDlog/SearchName=Search sources"));
    field->SetPlaceholder(Localized("$$$/tesselui/ImportDlog/SearchName=Search sources"));
    // Tab comes to it from the project browser, whose project it searches; without a browser
    // that shows (the select dialog), it is the first stop.
    auto* browser = dynamic_cast<moxui::controls::UI_ScrollView*>(GetNodeForID(kShellView).get());
    if (browser != nullptr && browser->UI_IsVisible() && browser->GetContentView()) {
        field->SetTabPlacement(
            {moxui::ui::UI_Node::TabPlacement::Kind::kAfter, browser->GetContentView().get()});
    }
    field->SetChangeAction([this] { SearchTextChanged(); });
    boost::intrusive_ptr<UI_StaticText> count(new UI_StaticText);
    count->SetID(kSearchCount);
    count->SetAlignment(UI_StaticText::Alignment::kRightBottom);
    count->UI_Hide(true);
    searchField = field.get();
    searchCount = count.get();
    AddChild(field);
    AddChild(count);
    trackView->SetSearchObserver([this] { ShowSearchCount(); });
    // A text typed for one project would hide another's sources without saying why.
    trackView->SetProjectChangeObserver([this] {
        if (searchField != nullptr && !searchField->GetText().empty()) {
            searchField->SetText({});
        }
    });
    PlaceSearchField();
}

void TesselImportDialog::PlaceSearchField() {
    const moxui::ui::UI_Node::Ptr tree = GetNodeForID(kCompView);
    const moxui::ui::UI_Node::Ptr okButton = GetNodeForID(kOkButton);
    if (!tree || !okButton || searchField == nullptr || searchCount == nullptr) {
        return;
    }
    const RectF column = tree->UI_GetLocalRectF(true);
    const float width =
        std::floor(std::min(column.width * kSearchFieldShare, kSearchFieldMaxWidth));
    searchField->UI_SetLocalRectF({column.left + column.width - width,
                                   column.top - kSearchFieldGap - kSearchFieldHeight, width,
                                   kSearchFieldHeight});
    const RectF ok = okButton->UI_GetLocalRectF(true);
    // From the dialog's left margin (the browser's edge, when it shows) to OK.
    const moxui::ui::UI_Node::Ptr browser = GetNodeForID(kShellView);
    const float countLeft = std::min(
        browser && browser->UI_IsVisible() ? browser->UI_GetLocalRectF(true).left : column.left,
        ok.left);
    searchCount->UI_SetLocalRectF(
        {countLeft, ok.top, std::max(0.0f, ok.left - kSearchCountGap - countLeft), ok.height});
    if (browserColumns != nullptr) {
        browserColumns->Place();
    }
}

void TesselImportDialog::SearchTextChanged() {
    if (trackView != nullptr && searchField != nullptr) {
        trackView->SetSearchText(searchField->GetText());
    }
    ShowSearchCount();
}

void TesselImportDialog::ShowSearchCount() {
    if (searchCount == nullptr || trackView == nullptr) {
        return;
    }
    const bool active = !trackView->GetSearchText().empty();
    searchCount->UI_Hide(!active);
    if (!active) {
        return;
    }
    const std::size_t found = trackView->GetSearchSourcesFound();
    std::u16string text;
    if (trackView->IsSearching()) {
        text = Localized("$$$/tesselui/ImportDlog/Searching=Searching… @0");
    } else if (trackView->HasSearchFailed()) {
        text = Localized("$$$/tesselui/ImportDlog/SearchFailed=Search failed; @0 found");
    } else if (found == 0) {
        text = Localized("$$$/tesselui/ImportDlog/SearchNone=No sources");
    } else if (found == 1) {
        text = Localized("$$$/tesselui/ImportDlog/SearchOne=1 source");
    } else {
        text = Localized("$$$/tesselui/ImportDlog/SearchMany=@0 sources");
    }
    searchCount->SetValue(
        moxcore::utility::ReplaceInString(text, moxcore::utility::UTF8to16(std::to_string(found))));
}

bool TesselImportDialog::UI_KeyDown(const moxui::ui::KeyEvent& event) {
    using moxui::ui::Key;
    const bool inField = searchField != nullptr && UI_GetFocus() == searchField;
    if (searchField != nullptr && IsControlKey(event, u'f')) {
        UI_SetFocus(searchField);
        searchField->SelectAll();
        return true;
    }
    if (IsControlKey(event, u'l') && OpenTypedLocation()) {
        return true;
    }
    if (inField && event.key == Key::kEscape && !searchField->GetText().empty()) {
        searchField->SetText({});
        return true;
    }
    if (inField && event.key == Key::kDown) {
        GoFromSearchToTree();
        return true;
    }
    return UI_ArchivedDialog::UI_KeyDown(event);
}

bool TesselImportDialog::OpenTypedLocation() {
    const moxui::ui::UI_Node::Ptr browser = GetNodeForID(kShellView);
    if (locationField == nullptr || !browser || !browser->UI_IsReachable()) {
        return false;
    }
    if (!locationField->IsOpen()) {
        locationField->Open({});
        return true;
    }
    // Open already: back to it with what was typed selected, as a second Ctrl+L does in a
    // browser's address bar.
    auto* field = dynamic_cast<moxui::controls::UI_EditText*>(
        GetNodeForID(vell::sharedui::LocationField::kFieldID).get());
    if (field != nullptr) {
        UI_SetFocus(field);
        field->SelectAll();
    }
    return true;
}

void TesselImportDialog::GoFromSearchToTree() {
    FocusViewOf(kCompView);
    if (trackView == nullptr || trackView->NumSelectedEntries() > 0) {
        return;
    }
    vell::hierarchyview::HierarchyEntryBase* first = nullptr;
    for (vell::hierarchyview::HierarchyEntryBase* entry : trackView->GetGeometry()) {
        if (trackView->IsSearchMatch(entry) && trackView->IsSourceNode(entry)) {
            first = entry;
            break;
        }
    }
    if (first != nullptr) {
        trackView->DoSelectEntry(first, false);
        trackView->SetFocusItem(first, true);
    }
}

void TesselImportDialog::AddFileTypesOf(const tessel::Server& linkServer) {
    for (const std::u16string& extension : linkServer.GetProjectExtensions()) {
        shellView->AddFileType(extension, false);
    }
}

void TesselImportDialog::OnServerPopupChanged(moxui::controls::UI_ControlChangedMessage*) {
    ShowFileTypesFor(GetPopupForID(kServerPopup)->GetValue());
}

void TesselImportDialog::ShowFileTypesFor(std::int32_t value) {
    shellView->ClearFileTypes();
    if (value == 0) {
        for (const auto& entry : servers) {
            AddFileTypesOf(entry.first);
        }
    } else if (value >= 1 && static_cast<std::size_t>(value) <= servers.size()) {
        AddFileTypesOf(servers[static_cast<std::size_t>(value) - 1].first);
    }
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

namespace {

// How long OK waits for its project to open before the dialog shows it busy: an open of a
// project the tree holds open already ends well within it.
constexpr std::chrono::milliseconds kOkOpensAtOnce{150};

}  // namespace

struct TesselImportDialog::PendingOk {
    std::shared_ptr<ChosenProjectOpening> opening;
    moxcore::filesupport::File projectFile;
    SourceSelection chosen;

    ~PendingOk() { opening->Abandon(); }
};

void TesselImportDialog::DefaultCloseOk() {
    if (pendingOk) {
        return;  // the chosen project is opening already
    }
    WriteGeometry();
    // The choice is gathered here and handed to the creator only once the project is open: a
    // link error leaves all three outputs as they were and the dialog open, so the user can
    // pick again or cancel.
    auto pending = std::make_shared<PendingOk>();
    if (trackView != nullptr) {
        trackView->GetSourceData(pending->projectFile, pending->chosen);
    }
    pending->opening = std::make_shared<ChosenProjectOpening>(servers, pending->projectFile);
    pendingOk = pending;
    const BackgroundWork work = BackgroundWork::Current();
    if (!work.IsAvailable()) {
        pending->opening->Run();
        CompleteOk();
        return;
    }
    // The dialog owns the pending OK: once it is gone (or the OK was cancelled), the result
    // finds nothing to complete and the opening closes its project itself.
    const std::weak_ptr<PendingOk> weak = pending;
    work.Run([opening = pending->opening] { opening->Run(); },
             [this, weak] {
                 const std::shared_ptr<PendingOk> still = weak.lock();
                 if (still && still == pendingOk) {
                     CompleteOk();
                 }
             });
    if (pending->opening->WaitFor(kOkOpensAtOnce)) {
        CompleteOk();
        return;
    }
    ShowOkBusy(true);
}

void TesselImportDialog::CompleteOk() {
    const std::shared_ptr<PendingOk> pending = std::move(pendingOk);
    pendingOk.reset();
    if (!pending->opening->Take()) {
        return;
    }
    ShowOkBusy(false);
    const ChosenProjectOpening& opening = *pending->opening;
    if (opening.GetOtherError()) {
        std::rethrow_exception(opening.GetOtherError());
    }
    if (opening.GetError()) {
        ReportLinkError(*opening.GetError(), {"open the chosen project", pending->projectFile});
        return;
    }
    selection.splice(selection.end(), pending->chosen);
    server = opening.GetServer();
    project = opening.GetProject();
    RememberRecentProject(pending->projectFile);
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
    WriteGeometry();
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

void TesselImportDialog::WriteGeometry() {
    if (settings != nullptr) {
        moxcore::proplist::WriteRect32(kGeometryKey, UI_GetGlobalStructureRect(), *settings);
    }
}

void TesselImportDialog::DoInitialSizing() {
    const moxcore::geom::Rect32 placed = ClampWindowOrigin(UI_GetGlobalStructureRect());
    UI_SetGlobalStructureRect(placed);

    const RectF projectLabel = GetStaticTextForID(kProjectLabel)->UI_GetLocalRectF(true);
    const RectF sourceLabel = GetStaticTextForID(kSourceLabel)->UI_GetLocalRectF(true);
    rightMargin = static_cast<float>(placed.width) - (sourceLabel.left + sourceLabel.width);
    columnGap = sourceLabel.left - (projectLabel.left + projectLabel.width);

    UI_SizeChanged(UI_GetLocalRectF(false));
    const moxcore::geom::PointT<std::int32_t> minimum = MinimumWindowSize();
    UI_SetMinimumSize(minimum);

    if (settings != nullptr) {
        const moxcore::geom::Rect32 saved = moxcore::proplist::ReadRect32(kGeometryKey, *settings);
        if (const auto restored = RestoredRect(saved, placed, CurrentScreens(), minimum)) {
            UI_SetGlobalStructureRect(*restored);
            placedFromSettings = true;
        }
    }
    ScrollToRememberedFile();
}

void TesselImportDialog::ScrollToRememberedFile() {
    // The browser scrolled to it when it restored its state, for the view the layout had; the
    // window has its own size now.
    const moxui::ui::UI_Node::Ptr browser = GetNodeForID(kShellView);
    if (shellView == nullptr || !browser || !browser->UI_IsVisible()) {
        return;
    }
    UI_LayoutIfNeeded();
    if (vell::hierarchyview::HierarchyEntryBase* focus = shellView->GetFocusItem()) {
        shellView->SetFocusItem(focus, true);
    }
}

moxcore::geom::PointT<std::int32_t> TesselImportDialog::MinimumWindowSize() const {
    TwoColumnGeometry geometry;
    const RectF window = UI_GetLocalRectF(false);
    geometry.window = {window.width, window.height};
    geometry.projectLabel = GetStaticTextForID(kProjectLabel)->UI_GetLocalRectF(true);
    geometry.sourceLabel = GetStaticTextForID(kSourceLabel)->UI_GetLocalRectF(true);
    geometry.okButton = GetTextButtonForID(kOkButton)->UI_GetLocalRectF(true);
    geometry.cancelButton = GetTextButtonForID(kCancelButton)->UI_GetLocalRectF(true);
    const moxui::ui::UI_Node::ConstPtr popup = GetNodeForID(kServerPopup);
    if (popup && popup->UI_IsVisible()) {
        geometry.serverPopup = popup->UI_GetLocalRectF(true);
    }
    geometry.rightMargin = rightMargin;
    geometry.columnGap = columnGap;
    geometry.spaceUnderLabel = kSpaceUnderLabel;
    geometry.spaceAboveButtons = kSpaceAboveButtons;
    return TwoColumnMinimumSize(geometry);
}

void TesselImportDialog::UI_SizeChanged(const moxcore::geom::RectT<float>& rect) {
    UI_ArchivedDialog::UI_SizeChanged(rect);
    const moxui::ui::UI_Node::Ptr projectLabel = GetNodeForID(kProjectLabel);
    const moxui::ui::UI_Node::Ptr sourceLabel = GetNodeForID(kSourceLabel);
    const moxui::ui::UI_Node::Ptr okButton = GetNodeForID(kOkButton);
    const moxui::ui::UI_Node::Ptr browser = GetNodeForID(kShellView);
    const moxui::ui::UI_Node::Ptr tree = GetNodeForID(kCompView);
    // Only a layout with both columns is laid out here; the bindings have applied either way.
    if (!projectLabel || !sourceLabel || !okButton || !browser || !tree) {
        return;
    }
    const RectF s1 = projectLabel->UI_GetLocalRectF(true);
    const RectF s2 = sourceLabel->UI_GetLocalRectF(true);
    const RectF ok = okButton->UI_GetLocalRectF(true);

    const float width = (rect.width - (rightMargin + s1.left + columnGap)) * 0.5f;
    const float browserTop = s1.top + s1.height + kSpaceUnderLabel;
    browser->UI_SetLocalRectF(
        {s1.left, browserTop, width, ok.top - browserTop - kSpaceAboveButtons});
    const float treeLeft = s1.left + width + columnGap;
    const float treeTop = s2.top + s2.height + kSpaceUnderLabel;
    tree->UI_SetLocalRectF({treeLeft, treeTop, width, ok.top - treeTop - kSpaceAboveButtons});
    sourceLabel->UI_SetLocalRectF({treeLeft, s2.top, s2.width, s2.height});
    PlaceSearchField();
    if (locationField != nullptr) {
        locationField->Place();
    }
}

void TesselImportDialog::SaveSettings() {
    if (shellView != nullptr && shellView->GetFolderSettings() != nullptr) {
        shellView->SaveSelectionState();
    }
    if (shellView != nullptr) {
        SaveServerFilter();
    }
    if (browserColumns != nullptr) {
        browserColumns->Save();
    }
    if (shellView != nullptr && settings != nullptr) {
        if (shellView->GetShowHidden()) {
            settings->SetBool(kShowHiddenKey, true);
        } else {
            settings->Remove(kShowHiddenKey);
        }
    }
}

}  // namespace tesselui
