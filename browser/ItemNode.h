#pragma once

#include <string>

#include "browser/ProjectExtensions.h"
#include "browser/ViewNodeBase.h"
#include "moxcore/utility/Guid.h"
#include "tessel/Item.h"

namespace tesselui {

// A source item of the project: a leaf that never expands. It reads the item's name and guid
// once, at construction, and never calls the link service afterwards.
class ItemNode : public ViewNodeBase {
public:
    ItemNode(const vell::hierarchyview::ENodeState& state,
             vell::hierarchyview::HierarchyEntryBase* parent,
             vell::sharedui::UIShellSelectionJunction& junction,
             vell::hierarchyview::TreeControlBase* treeControl,
             vell::trackview::TrackView* trackView, tessel::Item& item,
             const ProjectExtensions& projectExtensions);
    ~ItemNode() override;

    // "UIShell_VireoSeq" when the project's server serves ".vireoproj" files (exact match),
    // "UIShell_KinemoComp" otherwise; looked up on every call.
    ImagePtr GetNodeImage() const override;
    // The item's name, whatever the column.
    void GetNodeText(const std::uint32_t& column, std::u16string& out) const override;
    bool CanExpand() const override;
    bool CanCollapse() const override;
    // Adds nothing: a source has no children.
    void BuildChildList() override;

    // The source's identifier within its project.
    const moxcore::utility::Guid& GetGuid() const { return guid; }
    const moxcore::utility::Guid* GetItemGuid() const override { return &guid; }

private:
    std::u16string name;
    moxcore::utility::Guid guid;
    ProjectExtensions projectExtensions;  // shared with every entry of the project
};

}  // namespace tesselui
