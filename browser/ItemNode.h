#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "browser/ProjectExtensions.h"
#include "browser/ViewNodeBase.h"
#include "moxcore/utility/Guid.h"
#include "tessel/Item.h"

namespace tesselui {

// A source item of the project: a leaf that never expands. It reads the item's name and guid
// once, at construction, and never calls the link service afterwards. A tree holds one entry
// per source, so an entry copies nothing of the item: it shares the list the service gave
// (on the embedded server, the server's own item table) and keeps its place in it.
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
    // "UIShell_KinemoComp" otherwise.
    ImagePtr GetNodeImage() const override;
    // The item's name, whatever the column.
    void GetNodeText(const std::uint32_t& column, std::u16string& out) const override;
    bool CanExpand() const override;
    bool CanCollapse() const override;
    // Adds nothing: a source has no children.
    void BuildChildList() override;

    // The source's identifier within its project.
    const moxcore::utility::Guid& GetGuid() const { return Record().guid; }
    const moxcore::utility::Guid* GetItemGuid() const override { return &Record().guid; }

private:
    const tessel::ItemRecord& Record() const { return (*siblings)[index]; }

    std::shared_ptr<const tessel::ItemList> siblings;  // never changed, so safe to share
    std::uint32_t index;
    // The extensions never change once read, so the image's choice is made once.
    bool servesSequences;
};

}  // namespace tesselui
