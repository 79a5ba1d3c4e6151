#pragma once

#include <vector>

#include "moxcore/filesupport/Dir.h"
#include "vell/sharedui/UIShellHierarchyEntryBase.h"

namespace vell::sharedui {

class UIShellFileNode;

// A folder shown by the file browser. Its children are read from disk when it is first
// expanded: its subfolders, then the files whose type the browser shows, each group in the
// listing's order (by name). A folder that cannot be read shows no children and reports
// nothing. The listing is kept, so a change of the browser's file types re-filters the files
// without reading the disk again and keeps every entry that stays.
class UIShellFolderNode : public UIShellHierarchyEntryBase {
public:
    // A root folder shows its whole path; others show their name.
    UIShellFolderNode(const hierarchyview::ENodeState& state,
                      hierarchyview::HierarchyEntryBase* parent, UIShellSelectionJunction& junction,
                      hierarchyview::TreeControlBase* treeControl, trackview::TrackView* trackView,
                      moxcore::filesupport::Dir folder, bool isRoot);
    ~UIShellFolderNode() override;

    const moxcore::filesupport::Dir& GetFolder() const { return folder; }

    void GetNodeText(const std::uint32_t& column, std::u16string& out) const override;
    ImagePtr GetNodeImage() const override;
    void BuildChildList() override;
    moxcore::filesupport::Dir GetNodeDirectory() const override;

    // Applies the browser's current file types to the fetched listing.
    void RefilterFiles();
    UIShellFolderNode* FindChildFolder(const std::u16string& name) const;
    UIShellFileNode* FindChildFile(const std::u16string& name) const;

private:
    void MakeChildren();

    moxcore::filesupport::Dir folder;
    bool isRoot;
    std::vector<moxcore::filesupport::Dir::Entry> listing;
};

}  // namespace vell::sharedui
