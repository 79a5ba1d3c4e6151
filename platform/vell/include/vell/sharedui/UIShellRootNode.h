#pragma once

#include <memory>
#include <vector>

#include "moxcore/filesupport/Dir.h"
#include "vell/sharedui/FileTypeFilter.h"
#include "vell/sharedui/Place.h"
#include "vell/sharedui/UIShellFileListNode.h"
#include "vell/sharedui/UIShellHierarchyEntryBase.h"

namespace vell::sharedui {

// A list of files shown as a root of its own: its label, and where its files come from.
struct FileListRoot {
    std::u16string label;
    UIShellFileListNode::Source source;  // none: no such root
};

// The invisible top of the file browser: a file-list entry first when `fileList` has a source,
// then one folder entry per root folder, made when the tree shows it, each given the browser's
// file-type filter (null: every file shows) and showing by its place's label.
class UIShellRootNode : public UIShellHierarchyEntryBase {
public:
    UIShellRootNode(UIShellSelectionJunction& junction, hierarchyview::TreeControlBase* treeControl,
                    trackview::TrackView* trackView, std::vector<Place> roots,
                    std::shared_ptr<const FileTypeFilter> fileTypes, FileListRoot fileList = {});
    ~UIShellRootNode() override;

    void BuildChildList() override;
    bool DoSelectable() const override;

private:
    std::vector<Place> roots;
    std::shared_ptr<const FileTypeFilter> fileTypes;
    FileListRoot fileList;
};

}  // namespace vell::sharedui
