#pragma once

#include <memory>
#include <vector>

#include "moxcore/filesupport/Dir.h"
#include "vell/sharedui/FileTypeFilter.h"
#include "vell/sharedui/UIShellHierarchyEntryBase.h"

namespace vell::sharedui {

class UIShellFileNode;

// A folder shown by the file browser. Its children are read from disk when it is first
// expanded: its subfolders, then the files that its file-type filter matches (every file
// without one), each group in the listing's order (by name). A folder that cannot be read
// shows no children and reports nothing. The listing is kept, so when the filter changes,
// RefilterFiles applies it without reading the disk again and keeps every entry that stays.
class UIShellFolderNode : public UIShellHierarchyEntryBase {
public:
    // A root folder shows its whole path; others show their name. `fileTypes` is the
    // browser's filter, shared with every folder below this one; null shows every file.
    UIShellFolderNode(const hierarchyview::ENodeState& state,
                      hierarchyview::HierarchyEntryBase* parent, UIShellSelectionJunction& junction,
                      hierarchyview::TreeControlBase* treeControl, trackview::TrackView* trackView,
                      moxcore::filesupport::Dir folder, bool isRoot,
                      std::shared_ptr<const FileTypeFilter> fileTypes);
    ~UIShellFolderNode() override;

    const moxcore::filesupport::Dir& GetFolder() const { return folder; }

    void GetNodeText(const std::uint32_t& column, std::u16string& out) const override;
    ImagePtr GetNodeImage() const override;
    void BuildChildList() override;

    // Applies the filter as it is now to the fetched listing.
    void RefilterFiles();
    UIShellFolderNode* FindChildFolder(const std::u16string& name) const;
    UIShellFileNode* FindChildFile(const std::u16string& name) const;

private:
    void MakeChildren();
    bool Shows(const moxcore::filesupport::File& file) const;

    moxcore::filesupport::Dir folder;
    bool isRoot;
    std::shared_ptr<const FileTypeFilter> fileTypes;  // shared with the browser; may be null
    std::vector<moxcore::filesupport::Dir::Entry> listing;
};

}  // namespace vell::sharedui
