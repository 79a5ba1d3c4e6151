#include "browser/ContainerNode.h"

#include "browser/AddChildEntries.h"
#include "browser/ServerLoss.h"
#include "browser/SourceRootNode.h"
#include "tessel/LinkError.h"
#include "vell/sharedui/ImageFolderIcon.h"
#include "vell/trackview/TrackView.h"

namespace tesselui {

ContainerNode::ContainerNode(const vell::hierarchyview::ENodeState& state,
                             vell::hierarchyview::HierarchyEntryBase* parent,
                             vell::sharedui::UIShellSelectionJunction& junction,
                             vell::hierarchyview::TreeControlBase* treeControl,
                             vell::trackview::TrackView* trackView, tessel::Item& item,
                             const tessel::Container& container, SourceRootNode* root,
                             const ProjectExtensions& projectExtensions)
    : ViewNodeBase(state, parent, junction, treeControl, trackView),
      container(container),
      name(item.GetName()),
      root(root),
      projectExtensions(projectExtensions) {}

ContainerNode::~ContainerNode() {
    if (container.IsLinked()) {
        container.UnLink();
    }
}

ViewNodeBase::ImagePtr ContainerNode::GetNodeImage() const {
    vell::trackview::TrackView* trackView = GetTrackView();
    return vell::sharedui::ImageFolderIcon(
        trackView != nullptr ? trackView->GetPlatformView() : nullptr, moxcore::filesupport::Dir());
}

void ContainerNode::GetNodeText(const std::uint32_t& /*column*/, std::u16string& out) const {
    out = name;
}

void ContainerNode::BuildChildList() {
    // Reopening the project drops every entry of the tree, this one included: a reference for
    // the call keeps it alive until it returns.
    const Ptr keepAlive = moxcore::utility::RetainIfOwned<HierarchyEntryBase>(this);
    bool serverLost = false;
    try {
        AddChildEntries(container, this, GetSelJunction(), GetTreeControl(), GetTrackView(), root,
                        projectExtensions);
    } catch (const tessel::LinkError& error) {
        serverLost = IsServerLost(error.errorCode);
    }
    // Outside the handler: reopening may itself fail and show its own alert.
    if (serverLost && root != nullptr) {
        root->ReopenProject();
    }
}

}  // namespace tesselui
