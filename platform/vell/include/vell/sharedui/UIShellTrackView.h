#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "moxcore/filesupport/Dir.h"
#include "moxcore/filesupport/File.h"
#include "vell/sharedui/FileTypeFilter.h"
#include "vell/sharedui/UIShellRootNode.h"
#include "vell/sharedui/UIShellTrackViewBase.h"

namespace moxcore::proplist {
class PropList;
}

namespace vell::sharedui {

class UIShellFileNode;
class UIShellFolderNode;

// The file browser: the real file system from its root folders, folders expanded lazily,
// files shown only when their type is one of the browser's file types. One file at a time can
// be selected (the tree is single-select).
//
// Roots: the ones set with SetRootFolders, else the process default (SetDefaultRootFolders),
// else the desktop's places (DesktopPlaces: home, the user folders, the GTK bookmarks, "/", each
// by the name the desktop gives it, with its icon and its path as its tooltip). With
// the places only, a file list set with SetFileListRoot shows first, as a root of its own whose
// files the same file types narrow. A file type is an extension with its dot (".kinemoproj"),
// matched against the whole extension of the name: exactly, or regardless of ASCII case when
// added with `ignoreCase`. Changing the file types applies at once to every folder already
// read, without reading the disk again; entries that stay keep their selection and expansion.
//
// Folder state: SaveSelectionState writes the expanded folders and the selected file into the
// folder settings list (keys kExpandedFoldersKey and kSelectedFilesKey, arrays of paths; a path
// whose name is not valid UTF-8 is stored as its file URI, which any settings writer accepts
// and which reads back to the same bytes); RestoreSelectionState expands and selects them again,
// skipping paths that no longer exist or no longer show. Without a settings list both do nothing.
class UIShellTrackView : public UIShellTrackViewBase {
public:
    static constexpr const char* kExpandedFoldersKey = "UIShellTrackView_ExpandedFolders";
    static constexpr const char* kSelectedFilesKey = "UIShellTrackView_SelectedFiles";

    explicit UIShellTrackView(trackview::TrackView* trackView);
    ~UIShellTrackView() override;

    void ClearFileTypes();
    void AddFileType(const std::u16string& type, bool ignoreCase);
    // The file types in the order they were added.
    std::vector<std::u16string> GetFileTypes() const;
    bool MatchesFileType(const moxcore::filesupport::File& file) const;
    // The icon of the files with `extension` (any ASCII case), in place of the framework's
    // document image; null gives them that image again. Applies at once to the rows shown and
    // stays when the file types are cleared.
    void SetFileTypeImage(const std::u16string& extension, FileTypeFilter::ImagePtr image);

    // Hidden (dot) entries: left out unless shown. Ctrl+H in the browser turns them on and off
    // and tells `hiddenChanged`, so the owner can remember the choice; either way the folders
    // already read follow at once, without reading the disk again, and what stays keeps its
    // selection and expansion.
    void SetShowHidden(bool show);
    bool GetShowHidden() const { return fileTypes->ShowsHidden(); }
    void SetHiddenChanged(std::function<void(bool shown)> changed) {
        hiddenChanged = std::move(changed);
    }

    // The order of every folder's entries (FileTypeFilter::SortColumn); natural name order
    // until set. Applies at once to the folders read, keeping selection and expansion.
    void SetSortOrder(FileTypeFilter::SortColumn column, bool descending);
    FileTypeFilter::SortColumn GetSortColumn() const { return fileTypes->GetSortColumn(); }
    bool IsSortDescending() const { return fileTypes->IsSortDescending(); }

    // Builds the tree anew: roots collapsed, nothing selected.
    void Reset();
    // With a single root there is nothing to choose between: it opens, with the focus on it (not
    // selected), so that the first Down goes to its first entry. Nothing with several roots.
    void OpenLoneRoot();

    void SetRootFolders(std::vector<moxcore::filesupport::Dir> folders);
    // The roots the next Reset shows.
    std::vector<moxcore::filesupport::Dir> GetRootFolders() const;
    // The roots of browsers without roots of their own; empty restores the places. The one
    // process-wide setting of the browser, for hosts that confine it to one folder.
    static void SetDefaultRootFolders(std::vector<moxcore::filesupport::Dir> folders);
    // A list of files shown before the places from the next Reset on, labelled `label`; its
    // source is asked when the list is first expanded. A source that is empty removes it.
    void SetFileListRoot(std::u16string label, UIShellFileListNode::Source source);

    // The layout's "filesAtLeafNodes": files are listed below the folders either way; kept for
    // callers that read it back.
    void SetFilesAtLeafNodes(bool on) { filesAtLeafNodes = on; }
    bool GetFilesAtLeafNodes() const { return filesAtLeafNodes; }

    // The list the folder state is saved into; not owned, may be null.
    void SetFolderSettings(moxcore::proplist::PropList* settings) { folderSettings = settings; }
    moxcore::proplist::PropList* GetFolderSettings() const { return folderSettings; }
    void SaveSelectionState();
    void RestoreSelectionState();

    // Expands the folders down to `folder` and gives its entry; null when it is under no root
    // or does not show. In a folder that may be entered but not listed (mode 711), an entry
    // that the path names and that exists is added. A hidden entry on the way is shown, named
    // as it is, while hidden entries are not, unless `revealHidden` is false.
    UIShellFolderNode* RevealFolder(const moxcore::filesupport::Dir& folder,
                                    bool revealHidden = true);
    // The same for a file (its folder expanded); null when it does not show.
    UIShellFileNode* RevealFile(const moxcore::filesupport::File& file);
    std::vector<moxcore::filesupport::File> SelectedFiles() const;

    // Asked for a typed location: Ctrl+L asks with no text, "/" and "~" typed in the browser with
    // that character (see LocationField). Without a request those keys are the tree's.
    using LocationRequest = std::function<void(std::u16string text)>;
    void SetLocationRequest(LocationRequest request) { locationRequest = std::move(request); }
    bool DoKeyEvent(const moxui::ui::KeyEvent& event) override;

protected:
    void DoBuildHierarchy() override;

private:
    static bool CanList(const moxcore::filesupport::Dir& folder);
    void RefilterFolders();
    // Whether the roots are the places: no roots of its own, and no process default.
    bool ShowsPlaces() const;
    void CollectExpanded(const hierarchyview::HierarchyEntryBase& entry,
                         std::vector<std::u16string>& paths) const;
    UIShellFolderNode* FindRootFor(const std::u16string& path) const;

    // Shared, read-only, with every folder entry; changed only here.
    std::shared_ptr<FileTypeFilter> fileTypes = std::make_shared<FileTypeFilter>();
    std::vector<moxcore::filesupport::Dir> rootFolders;
    FileListRoot fileListRoot;
    LocationRequest locationRequest;
    std::function<void(bool shown)> hiddenChanged;
    moxcore::proplist::PropList* folderSettings = nullptr;  // the host's; not owned
    bool filesAtLeafNodes = true;
};

}  // namespace vell::sharedui
