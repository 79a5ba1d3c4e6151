#include "browser/ContainerNode.h"

#include <optional>

#include "browser/AddChildEntries.h"
#include "browser/ItemReading.h"
#include "browser/ServerLoss.h"
#include "browser/SourceFilter.h"
#include "browser/SourceRootNode.h"
#include "moxui/backend/BackgroundWork.h"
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
    StopListing();
    if (root != nullptr) {
        listingGeneration = root->BeginExpansion();
    }
    // Without a backend the listing and its completion run here, while the framework still
    // has the entry collapsed; later, a collapse meanwhile means the rows are not wanted.
    startingListing = true;
    listing = moxui::backend::BackgroundWork::Current().Start<ItemReading>(
        backgroundOwner,
        [listed = container](const moxui::backend::BackgroundWork::Cancellation& cancellation) {
            tessel::Container walked = listed;
            std::atomic<std::size_t> itemsRead{0};
            return ReadItems(walked, itemsRead, cancellation.GetFlag());
        },
        [this](ItemReading& reading) { FinishListing(reading); });
    startingListing = false;
}

void ContainerNode::StopListing() {
    if (!listing.IsPending()) {
        return;
    }
    listing.Cancel();
    if (SourceRootNode* liveRoot = rootLink ? rootLink->Get() : nullptr) {
        liveRoot->EndExpansion(listingGeneration);
    }
}

void ContainerNode::FinishListing(const ItemReading& reading) {
    SourceRootNode* liveRoot = rootLink ? rootLink->Get() : nullptr;
    if (root != nullptr) {
        if (liveRoot == nullptr) {
            return;
        }
        liveRoot->EndExpansion(listingGeneration);
        if (!liveRoot->IsCurrentGeneration(listingGeneration)) {
            return;  // the tree was emptied while the listing ran
        }
    }
    if (!startingListing && !IsExpanded()) {
        return;  // collapsed while the listing ran
    }
    // Reopening the project drops every entry of the tree, this one included: a reference for
    // the call keeps it alive until it returns.
    const Ptr keepAlive = moxcore::utility::RetainIfOwned<HierarchyEntryBase>(this);
    std::optional<tessel::LinkError> error;
    try {
        AppendEntries(reading.items, this, GetSelJunction(), GetTreeControl(), GetTrackView(),
                      liveRoot, projectExtensions);
    } catch (const tessel::LinkError& linkError) {
        error = linkError;
    }
    if (!error) {
        error = reading.error;
    }
    if (error && IsServerLost(error->errorCode)) {
        if (liveRoot != nullptr) {
            liveRoot->ReopenProject();
        }
        return;
    }
    // Any other link error just ends the expansion, the entries made so far staying; the
    // view hears of it.
    if (error && liveRoot != nullptr) {
        moxcore::filesupport::File projectFile;
        liveRoot->GetProjectFile(projectFile);
        liveRoot->ReportFailure({SourceTreeFailure::Step::kListing, *error, projectFile});
    }
    if (liveRoot != nullptr) {
        liveRoot->GetFilter().ChildrenListed();
    }
}

}  // namespace tesselui
