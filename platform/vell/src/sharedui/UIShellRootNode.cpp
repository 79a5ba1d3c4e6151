/*
 * Puts the starting places of a folder tree under one node that cannot be selected. BuildChildList
 * adds the file list first, if it has a source, and then one collapsed folder node for each place,
 * in the order given. The children are handed this node's junction, tree control and track view,
 * and they share one file type filter, so a change to that filter reaches them all.
 */
#include "vell/sharedui/UIShellRootNode.h"

#include "vell/sharedui/UIShellFolderNode.h"

namespace vell::sharedui {

UIShellRootNode::UIShellRootNode(UIShellSelectionJunction& junction,
                                 hierarchyview::TreeControlBase* treeControl,
                                 trackview::TrackView* trackView, std::vector<Place> roots,
                                 std::shared_ptr<const FileTypeFilter> fileTypes,
                                 FileListRoot fileList)
    : UIShellHierarchyEntryBase(hierarchyview::kNodeExpanded, nullptr, junction, treeControl,
                                trackView),
      roots(std::move(roots)),
      fileTypes(std::move(fileTypes)),
      fileList(std::move(fileList)) {}

UIShellRootNode::~UIShellRootNode() = default;

void UIShellRootNode::BuildChildList() {
    if (fileList.source) {
        AddChild(new UIShellFileListNode(this, GetSelJunction(), GetTreeControl(), GetTrackView(),
                                         fileList.label, fileList.source, fileTypes));
    }
    for (const Place& place : roots) {
        auto* folder =
            new UIShellFolderNode(hierarchyview::kNodeCollapsed, this, GetSelJunction(),
                                  GetTreeControl(), GetTrackView(), place.folder, true, fileTypes);
        // The label and kind are set before the folder joins the tree, so it is added with both in
        // place.
        folder->SetPlace(place.label, place.kind);
        AddChild(folder);
    }
}

bool UIShellRootNode::DoSelectable() const {
    return false;
}

}  // namespace vell::sharedui
