/*
 * Implements the source tree's leaf entry for a project item. The constructor keeps the item's
 * sibling list and index rather than the item, and the text is taken from Record() whenever it is
 * asked for. The image depends on the project extensions given at construction.
 */
#include "browser/ItemNode.h"

#include <algorithm>

#include "moxcore/utility/UnicodeString.h"
#include "vell/trackview/PlatformView.h"
#include "vell/trackview/TrackView.h"
#include "vell/utility/PictorImageResourceCache.h"
#include "vell/utility/ResourceManager.h"

namespace tesselui {

namespace {

constexpr int kImageFileType = 1;

// True when the list holds exactly ".vireoproj"; the comparison is case-sensitive. A null list
// gives false and is not searched.
bool ServesSequences(const ProjectExtensions& projectExtensions) {
    const std::u16string vireoExtension = moxcore::utility::UTF8to16(".vireoproj");
    return projectExtensions != nullptr &&
           std::find(projectExtensions->begin(), projectExtensions->end(), vireoExtension) !=
               projectExtensions->end();
}

// Null when there is no track view or it has no platform view, so GetNodeImage passes a null
// supplier on in that case.
const moxui::pictor::SupplierInterface* DrawSupplierOf(vell::trackview::TrackView* trackView) {
    vell::trackview::PlatformView* platformView =
        trackView != nullptr ? trackView->GetPlatformView() : nullptr;
    return platformView != nullptr ? platformView->GetDrawSupplier() : nullptr;
}

}  // namespace

ItemNode::ItemNode(const vell::hierarchyview::ENodeState& state,
                   vell::hierarchyview::HierarchyEntryBase* parent,
                   vell::sharedui::UIShellSelectionJunction& junction,
                   vell::hierarchyview::TreeControlBase* treeControl,
                   vell::trackview::TrackView* trackView, tessel::Item& item,
                   const ProjectExtensions& projectExtensions)
    : ViewNodeBase(state, parent, junction, treeControl, trackView),
      siblings(item.GetSiblings()),
      index(static_cast<std::uint32_t>(item.GetIndex())),
      servesSequences(ServesSequences(projectExtensions)) {
    // Both asked of the handle, as counted calls that may fail, before anything is kept.
    static_cast<void>(item.GetNameInList());
    // The results are dropped; the calls matter for their failures. An exception here ends
    // construction, so AppendEntries adds no entry for this item and passes the failure on.
    static_cast<void>(item.GetGuid());
}

ItemNode::~ItemNode() = default;

ViewNodeBase::ImagePtr ItemNode::GetNodeImage() const {
    // Decided once for the entry: a later change to the extension list does not alter its image.
    const char* imageName = servesSequences ? "UIShell_VireoSeq" : "UIShell_KinemoComp";
    return vell::utility::GetPictorImageCache().GetImage(vell::utility::GetResourceManager(),
                                                         DrawSupplierOf(GetTrackView()), imageName,
                                                         kImageFileType);
}

void ItemNode::GetNodeText(const std::uint32_t& /*column*/, std::u16string& out) const {
    out = Record().name;
}

bool ItemNode::CanExpand() const {
    return false;
}

bool ItemNode::CanCollapse() const {
    return false;
}

// Left empty because an item has no children, in line with CanExpand and CanCollapse both
// refusing.
void ItemNode::BuildChildList() {}

}  // namespace tesselui
