/*
 * Shows folders and files as a tree with single selection, and lets callers choose its roots,
 * filter, sort order and saved state. DoBuildHierarchy puts a new UIShellRootNode over the roots,
 * which come from this view's own list, else the process-wide defaults, else the desktop places.
 * The nodes share one filter object with the view, so a filter change edits that object and
 * RefilterFolders then visits the nodes already read. RevealFolder and RevealFile turn a path back
 * into a row, opening the tree step by step from the root that FindRootFor picks.
 */
#include "vell/sharedui/UIShellTrackView.h"

#include <dirent.h>

#include <algorithm>
#include <mutex>

#include "moxcore/proplist/PropList.h"
#include "sharedui/SettingsPath.h"
#include "vell/sharedui/ShellPlaces.h"
#include "vell/sharedui/UIShellFileListNode.h"
#include "vell/sharedui/UIShellFileNode.h"
#include "vell/sharedui/UIShellFolderNode.h"
#include "vell/sharedui/UIShellRootNode.h"
#include "vell/trackview/TrackView.h"

namespace vell::sharedui {

namespace {

using moxcore::filesupport::Dir;
using moxcore::filesupport::File;

// Guards DefaultRoots, which is shared by the whole process. Copy the list out before releasing
// the lock, as GetRootFolders does.
std::mutex defaultRootsMutex;
std::vector<Dir>& DefaultRoots() {
    static std::vector<Dir> roots;
    return roots;
}

// The folder part of a path ("/a/b" gives "/a", "/a" gives "/").
std::u16string ParentPath(const std::u16string& path) {
    const auto slash = path.find_last_of(u'/');
    if (slash == std::u16string::npos) {
        return {};
    }
    // For "/a" the slash is at 0 and substr(0, 0) would be empty, so the root is returned by name.
    return slash == 0 ? std::u16string(u"/") : path.substr(0, slash);
}

// Splits at slashes and drops empty parts, so "/b//c" gives "b" and "c". For the last part find
// returns npos, which min turns into the size; start then passes the size and the loop ends.
std::vector<std::u16string> Components(const std::u16string& relative) {
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    while (start <= relative.size()) {
        const std::size_t end = std::min(relative.find(u'/', start), relative.size());
        if (end > start) {
            parts.push_back(relative.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

}  // namespace

UIShellTrackView::UIShellTrackView(trackview::TrackView* trackView)
    : UIShellTrackViewBase(trackView, true, true) {
    // RestoreSelectionState fits this: it stops after the first file it can select.
    SetIsSingleSelect(true);
}

UIShellTrackView::~UIShellTrackView() = default;

void UIShellTrackView::ClearFileTypes() {
    // The filter is edited in place because the nodes hold a pointer to the same object; a new one
    // would leave them on the old.
    fileTypes->Clear();
    RefilterFolders();
}

void UIShellTrackView::AddFileType(const std::u16string& type, bool ignoreCase) {
    fileTypes->Add(type, ignoreCase);
    RefilterFolders();
}

std::vector<std::u16string> UIShellTrackView::GetFileTypes() const {
    return fileTypes->GetExtensions();
}

bool UIShellTrackView::MatchesFileType(const File& file) const {
    return fileTypes->Matches(file);
}

void UIShellTrackView::SetFileTypeImage(const std::u16string& extension,
                                        FileTypeFilter::ImagePtr image) {
    fileTypes->SetImage(extension, std::move(image));
    // An image changes how rows look, not which rows there are, so this repaints without filtering
    // again.
    if (GetTrackView() != nullptr) {
        GetTrackView()->Invalidate();
    }
}

void UIShellTrackView::SetShowHidden(bool show) {
    // Setting the present value again would cost a pass over the tree for nothing.
    if (show == fileTypes->ShowsHidden()) {
        return;
    }
    fileTypes->SetShowHidden(show);
    RefilterFolders();
}

void UIShellTrackView::SetSortOrder(FileTypeFilter::SortColumn column, bool descending) {
    fileTypes->SetSort(column, descending);
    RefilterFolders();
    if (GetTrackView() != nullptr) {
        GetTrackView()->Invalidate();
    }
}

void UIShellTrackView::Reset() {
    BuildHierarchy();
}

void UIShellTrackView::OpenLoneRoot() {
    const hierarchyview::HierarchyEntryBase::Ptr& top = GetRootEntry();
    // With no child, or with several, nothing is opened or focused. The lone child may also be the
    // file list, so it is handled as a plain entry.
    if (!top || top->GetChildren().size() != 1) {
        return;
    }
    hierarchyview::HierarchyEntryBase* lone = top->GetChildren().front().get();
    if (CanExpandNode(lone)) {
        ExpandNode(lone);
    }
    SetFocusItem(lone, false);
}

void UIShellTrackView::SetRootFolders(std::vector<Dir> folders) {
    // This is just stored: the rows on show stay until DoBuildHierarchy runs again. An empty list
    // gives the choice back to the defaults.
    rootFolders = std::move(folders);
}

std::vector<Dir> UIShellTrackView::GetRootFolders() const {
    if (!rootFolders.empty()) {
        return rootFolders;
    }
    {
        // The copy that is returned is made while the lock is held. The block ends the lock before
        // DefaultPlaces runs.
        const std::lock_guard<std::mutex> lock(defaultRootsMutex);
        if (!DefaultRoots().empty()) {
            return DefaultRoots();
        }
    }
    return DefaultPlaces();
}

// True when GetRootFolders would fall through to DefaultPlaces, so both must test the same two
// lists.
bool UIShellTrackView::ShowsPlaces() const {
    if (!rootFolders.empty()) {
        return false;
    }
    const std::lock_guard<std::mutex> lock(defaultRootsMutex);
    return DefaultRoots().empty();
}

void UIShellTrackView::SetFileListRoot(std::u16string label, UIShellFileListNode::Source source) {
    fileListRoot = {std::move(label), std::move(source)};
}

void UIShellTrackView::SetDefaultRootFolders(std::vector<Dir> folders) {
    const std::lock_guard<std::mutex> lock(defaultRootsMutex);
    DefaultRoots() = std::move(folders);
}

// Both keys are written even when their lists are empty, which replaces what was saved earlier.
// Selected folders are not stored, because SelectedFiles keeps file nodes alone.
void UIShellTrackView::SaveSelectionState() {
    if (folderSettings == nullptr) {
        return;
    }
    std::vector<std::u16string> expanded;
    if (GetRootEntry()) {
        CollectExpanded(*GetRootEntry(), expanded);
    }
    std::vector<std::u16string> selected;
    for (const File& file : SelectedFiles()) {
        selected.push_back(PathForSettings(file.GetPath()));
    }
    for (std::u16string& path : expanded) {
        path = PathForSettings(path);
    }
    folderSettings->SetUStringArray(kExpandedFoldersKey, std::move(expanded));
    folderSettings->SetUStringArray(kSelectedFilesKey, std::move(selected));
}

// Opens the saved folders first, then looks for the selected file. Paths that cannot be found are
// passed over, so the file chosen is the first one that still turns up.
void UIShellTrackView::RestoreSelectionState() {
    if (folderSettings == nullptr) {
        return;
    }
    if (const auto* expanded = folderSettings->GetUStringArray(kExpandedFoldersKey)) {
        for (const std::u16string& path : *expanded) {
            // A hidden folder left open stays hidden while hidden entries are: only what was
            // selected is brought back regardless.
            if (UIShellFolderNode* folder = RevealFolder(Dir(PathFromSettings(path)), false)) {
                // RevealFolder opens the folders above but not the one it returns.
                ExpandNode(folder);
            }
        }
    }
    if (const auto* selected = folderSettings->GetUStringArray(kSelectedFilesKey)) {
        for (const std::u16string& path : *selected) {
            if (UIShellFileNode* file = RevealFile(File(PathFromSettings(path)))) {
                DoSelectEntry(file, false);
                SetFocusItem(file, true);
                break;  // one file at a time
            }
        }
    }
}

// A folder that may be entered but not listed (mode 711) still holds what a full path names.
bool UIShellTrackView::CanList(const Dir& folder) {
    // Any failure to open counts as not listable, a missing folder included, so callers also check
    // that the entry exists.
    DIR* stream = ::opendir(folder.GetFSPath().c_str());
    if (stream == nullptr) {
        return false;
    }
    ::closedir(stream);
    return true;
}

// Walks down from the closest root. With root "/home/u" and path "/home/u/a/b" the rest is "/a/b",
// so "a" and then "b" are looked up. A path equal to the root has no parts and gives the root's
// own node. A step that cannot be found gives null, and the folders opened on the way stay open.
UIShellFolderNode* UIShellTrackView::RevealFolder(const Dir& folder, bool revealHidden) {
    const std::u16string& path = folder.GetPath();
    UIShellFolderNode* current = FindRootFor(path);
    if (current == nullptr) {
        return nullptr;
    }
    const std::u16string& rootPath = current->GetFolder().GetPath();
    for (const std::u16string& name : Components(path.substr(rootPath.size()))) {
        // The lookup comes after opening and finishing the listing; done earlier, it could miss a
        // child that is on disk.
        ExpandNode(current);
        current->FinishListing();
        UIShellFolderNode* child = current->FindChildFolder(name);
        if (child == nullptr && revealHidden && FileTypeFilter::IsHiddenName(name)) {
            current->RevealHidden(name);
            child = current->FindChildFolder(name);
        }
        // Last attempt, for a folder that cannot be listed: the name is checked on disk and added
        // as a known entry, with true marking a folder. In a listable folder this is skipped, so a
        // child that was left out stays out.
        if (child == nullptr && !CanList(current->GetFolder()) &&
            current->GetFolder().GetChildDir(name).Exists()) {
            child = dynamic_cast<UIShellFolderNode*>(current->AddKnownEntry({name, true}));
        }
        current = child;
        if (current == nullptr) {
            return nullptr;
        }
    }
    return current;
}

// Takes "/home/u/a.txt" apart into the folder "/home/u" and the name "a.txt", then tries the same
// three ways as RevealFolder: the listing, a hidden entry, and a known entry in a folder that
// cannot be listed.
UIShellFileNode* UIShellTrackView::RevealFile(const File& file) {
    UIShellFolderNode* folder = RevealFolder(Dir(ParentPath(file.GetPath())));
    if (folder == nullptr) {
        return nullptr;
    }
    ExpandNode(folder);
    folder->FinishListing();
    UIShellFileNode* found = folder->FindChildFile(file.GetName());
    if (found == nullptr && FileTypeFilter::IsHiddenName(file.GetName())) {
        folder->RevealHidden(file.GetName());
        found = folder->FindChildFile(file.GetName());
    }
    if (found == nullptr && !CanList(folder->GetFolder()) && file.Exists()) {
        found = dynamic_cast<UIShellFileNode*>(folder->AddKnownEntry({file.GetName(), false}));
    }
    return found;
}

bool UIShellTrackView::DoKeyEvent(const moxui::ui::KeyEvent& event) {
    // Both cases of the letter are accepted, so Shift or Caps Lock makes no difference.
    if (event.key == moxui::ui::Key::kCharacter && event.modifiers.Any(moxui::ui::kModControl) &&
        !event.modifiers.Any(moxui::ui::kModAlt) &&
        (event.character == u'h' || event.character == u'H')) {
        SetShowHidden(!GetShowHidden());
        // Called after the switch, so the listener gets the new value. SetShowHidden itself does
        // not report changes.
        if (hiddenChanged) {
            hiddenChanged(GetShowHidden());
        }
        return true;
    }
    if (locationRequest && event.key == moxui::ui::Key::kCharacter) {
        const bool control = event.modifiers.Any(moxui::ui::kModControl);
        const bool alt = event.modifiers.Any(moxui::ui::kModAlt);
        if (control && !alt && (event.character == u'l' || event.character == u'L')) {
            locationRequest({});
            return true;
        }
        // Shift is not tested, as some keyboard layouts need it for these characters. The typed
        // character is passed on as the start of the location, where Ctrl+L passes empty text.
        if (!control && !alt && (event.character == u'/' || event.character == u'~')) {
            locationRequest(std::u16string(1, event.character));
            return true;
        }
    }
    return UIShellTrackViewBase::DoKeyEvent(event);
}

std::vector<File> UIShellTrackView::SelectedFiles() const {
    std::vector<File> files;
    for (hierarchyview::HierarchyEntryBase* entry : SelectedEntries()) {
        if (auto* file = dynamic_cast<UIShellFileNode*>(entry)) {
            files.push_back(file->GetFile());
        }
    }
    return files;
}

void UIShellTrackView::DoBuildHierarchy() {
    // Read once, so that the roots and the file list agree: the list appears beside the desktop
    // places and not beside chosen folders.
    const bool places = ShowsPlaces();
    std::vector<Place> roots;
    if (places) {
        roots = DesktopPlaces();
    } else {
        // The folders can be moved from because GetRootFolders returns a copy; rootFolders keeps
        // its entries.
        for (Dir& folder : GetRootFolders()) {
            roots.push_back({std::move(folder), {}, Place::Kind::kFolder});
        }
    }
    SetRootEntry(new UIShellRootNode(GetSelJunction(), this, GetTrackView(), std::move(roots),
                                     fileTypes, places ? fileListRoot : FileListRoot{}));
}

void UIShellTrackView::RefilterFolders() {
    if (!GetRootEntry()) {
        return;
    }
    // A worklist replaces recursion. An entry is refiltered before its children are read, so the
    // pointers queued come from the list as it stands afterwards. The root is neither kind of node
    // and just leads to its children.
    std::vector<hierarchyview::HierarchyEntryBase*> pending{GetRootEntry().get()};
    while (!pending.empty()) {
        hierarchyview::HierarchyEntryBase* entry = pending.back();
        pending.pop_back();
        if (auto* folder = dynamic_cast<UIShellFolderNode*>(entry)) {
            folder->RefilterFiles();
        } else if (auto* list = dynamic_cast<UIShellFileListNode*>(entry)) {
            list->RefilterFiles();
        }
        // Every folder already read, also one whose files were all filtered out before: the
        // new types may bring them back.
        for (const auto& child : entry->GetChildren()) {
            auto* sub = dynamic_cast<UIShellHierarchyEntryBase*>(child.get());
            const bool holdsFiles = dynamic_cast<UIShellFolderNode*>(sub) != nullptr ||
                                    dynamic_cast<UIShellFileListNode*>(sub) != nullptr;
            if (holdsFiles && sub->ChildrenFetched()) {
                pending.push_back(sub);
            }
        }
    }
}

// Lists a parent before its children, so restoring opens folders from the top down. Collapsed
// folders are not entered, so an open folder below a collapsed one is not saved.
void UIShellTrackView::CollectExpanded(const hierarchyview::HierarchyEntryBase& entry,
                                       std::vector<std::u16string>& paths) const {
    for (const auto& child : entry.GetChildren()) {
        auto* folder = dynamic_cast<const UIShellFolderNode*>(child.get());
        if (folder != nullptr && folder->IsExpanded()) {
            paths.push_back(folder->GetFolder().GetPath());
            CollectExpanded(*folder, paths);
        }
    }
}

// Picks the deepest root that holds the path: of "/home" and "/home/u", the path "/home/u/x" gets
// "/home/u". Between equal roots the first wins.
UIShellFolderNode* UIShellTrackView::FindRootFor(const std::u16string& path) const {
    UIShellFolderNode* best = nullptr;
    if (!GetRootEntry()) {
        return nullptr;
    }
    for (const auto& child : GetRootEntry()->GetChildren()) {
        auto* root = dynamic_cast<UIShellFolderNode*>(child.get());
        if (root == nullptr) {
            continue;
        }
        const std::u16string& rootPath = root->GetFolder().GetPath();
        // A common prefix is not enough: "/home/ab" starts with "/home/a", but index 7 holds 'b'
        // and not a slash. That index is in range because equal paths are settled first, so the
        // path is longer here.
        const bool inside =
            path == rootPath || (path.starts_with(rootPath) &&
                                 (rootPath.ends_with(u'/') || path[rootPath.size()] == u'/'));
        if (inside && (best == nullptr || rootPath.size() > best->GetFolder().GetPath().size())) {
            best = root;
        }
    }
    return best;
}

}  // namespace vell::sharedui
