#include "browser/ContainerNode.h"

#include <optional>

#include "browser/AddChildEntries.h"
#include "browser/BackgroundWork.h"
#include "browser/ContainerListing.h"
#include "browser/ServerLoss.h"
#include "browser/SourceFilter.h"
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
      // From the record the name was read from: not a call of its own to the link service.
      guid(item.GetRecord().guid),
      root(root),
      projectExtensions(projectExtensions),
      rootLink(root != nullptr ? root->GetLink() : nullptr) {}

ContainerNode::~ContainerNode() {
    link->Cut();
    StopListing();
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
    if (holdsSearchResults) {
        return;
    }
    const BackgroundWork work = BackgroundWork::Current();
    if (!work.IsAvailable() || root == nullptr) {
        BuildChildListNow();
        return;
    }
    StopListing();
    auto listing = std::make_shared<ContainerListing>(container);
    pendingListing = listing;
    listingGeneration = root->BeginExpansion();
    work.Run([listing] { listing->Run(); },
             [listing, link = link] {
                 if (ContainerNode* node = link->Get()) {
                     node->FinishListing(listing);
                 }
             });
}

void ContainerNode::StopListing() {
    if (!pendingListing) {
        return;
    }
    pendingListing->Abandon();
    pendingListing.reset();
    if (SourceRootNode* liveRoot = rootLink ? rootLink->Get() : nullptr) {
        liveRoot->EndExpansion(listingGeneration);
    }
}

void ContainerNode::FinishListing(const std::shared_ptr<ContainerListing>& listing) {
    if (listing != pendingListing) {
        return;  // superseded by a later expansion
    }
    pendingListing.reset();
    SourceRootNode* liveRoot = rootLink ? rootLink->Get() : nullptr;
    if (liveRoot == nullptr) {
        return;
    }
    liveRoot->EndExpansion(listingGeneration);
    if (!liveRoot->IsCurrentGeneration(listingGeneration) || !IsExpanded()) {
        return;  // the tree was emptied, or this entry collapsed, while the listing ran
    }
    const Ptr keepAlive = moxcore::utility::RetainIfOwned<HierarchyEntryBase>(this);
    std::optional<tessel::LinkError> error;
    try {
        AppendEntries(listing->GetReading().items, this, GetSelJunction(), GetTreeControl(),
                      GetTrackView(), liveRoot, projectExtensions);
    } catch (const tessel::LinkError& linkError) {
        error = linkError;
    }
    if (!error) {
        error = listing->GetReading().error;
    }
    // Any other link error just ends the expansion, the entries made so far staying.
    if (error && IsServerLost(error->errorCode)) {
        liveRoot->ReopenProject();
        return;
    }
    liveRoot->GetFilter().ChildrenListed();
}

void ContainerNode::BuildChildListNow() {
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
