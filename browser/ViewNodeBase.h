#pragma once

#include <cstdint>
#include <string>

#include "moxcore/filesupport/Dir.h"
#include "vell/sharedui/UIShellHierarchyEntryBase.h"

namespace tesselui {

// The base of every entry of the source tree. It adds no state: it leaves the image, the text
// and the building of children to each kind of entry, and answers the directory and tag
// questions the same way for all of them (no folder; one shared empty tag).
class ViewNodeBase : public vell::sharedui::UIShellHierarchyEntryBase {
public:
    // Hands the five on to the framework base, which keeps the last three for the children.
    ViewNodeBase(const vell::hierarchyview::ENodeState& state,
                 vell::hierarchyview::HierarchyEntryBase* parent,
                 vell::sharedui::UIShellSelectionJunction& junction,
                 vell::hierarchyview::TreeControlBase* treeControl,
                 vell::trackview::TrackView* trackView);
    ~ViewNodeBase() override;

    ImagePtr GetNodeImage() const override = 0;
    void GetNodeText(const std::uint32_t& column, std::u16string& out) const override = 0;
    void BuildChildList() override = 0;
    // A default-constructed folder: entries of a project stand for no folder on disk.
    moxcore::filesupport::Dir GetNodeDirectory() const;
    // One empty string shared by every entry, made on first use.
    const std::string& GetNodeTag() const;
};

}  // namespace tesselui
