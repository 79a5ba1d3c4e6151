#include "browser/ViewNodeBase.h"

namespace tesselui {

ViewNodeBase::ViewNodeBase(const vell::hierarchyview::ENodeState& state,
                           vell::hierarchyview::HierarchyEntryBase* parent,
                           vell::sharedui::UIShellSelectionJunction& junction,
                           vell::hierarchyview::TreeControlBase* treeControl,
                           vell::trackview::TrackView* trackView)
    : UIShellHierarchyEntryBase(state, parent, junction, treeControl, trackView) {}

ViewNodeBase::~ViewNodeBase() = default;

moxcore::filesupport::Dir ViewNodeBase::GetNodeDirectory() const {
    return {};
}

const std::string& ViewNodeBase::GetNodeTag() const {
    static const std::string emptyTag;
    return emptyTag;
}

}  // namespace tesselui
