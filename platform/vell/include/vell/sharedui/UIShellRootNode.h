#pragma once

#include <memory>
#include <vector>

#include "moxcore/filesupport/Dir.h"
#include "vell/sharedui/FileTypeFilter.h"
#include "vell/sharedui/UIShellHierarchyEntryBase.h"

namespace vell::sharedui {

// The invisible top of the file browser: one folder entry per root folder, made when the
// tree shows it, each given the browser's file-type filter (null: every file shows).
class UIShellRootNode : public UIShellHierarchyEntryBase {
public:
    UIShellRootNode(UIShellSelectionJunction& junction, hierarchyview::TreeControlBase* treeControl,
                    trackview::TrackView* trackView, std::vector<moxcore::filesupport::Dir> roots,
                    std::shared_ptr<const FileTypeFilter> fileTypes);
    ~UIShellRootNode() override;

    void BuildChildList() override;
    bool DoSelectable() const override;

private:
    std::vector<moxcore::filesupport::Dir> roots;
    std::shared_ptr<const FileTypeFilter> fileTypes;
};

}  // namespace vell::sharedui
