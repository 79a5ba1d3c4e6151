#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "browser/ProjectExtensions.h"
#include "browser/UiLink.h"
#include "browser/ViewNodeBase.h"
#include "moxcore/utility/Guid.h"
#include "moxui/backend/BackgroundAction.h"
#include "moxui/backend/BackgroundOwner.h"
#include "tessel/Container.h"
#include "tessel/Item.h"

namespace tesselui {

struct ItemReading;
class SourceRootNode;

// A container of the project. Its children are asked of the link service each time the
// framework has it build them (on expansion); nothing of an earlier enumeration is kept.
//
// A lost server during that enumeration (errorCode 0x80042329, or low 16 bits 1722) makes the
// root open the project again, which discards the whole tree, this entry included; the entry
// stays alive until BuildChildList has returned. Any other link error just ends the expansion
// with the entries appended so far.
class ContainerNode : public ViewNodeBase {
public:
    // `container` is the one made from `item`; its copy is kept linked while the entry lives.
    // `root` is the tree's root (not owned; it owns this entry through the tree).
    ContainerNode(const vell::hierarchyview::ENodeState& state,
                  vell::hierarchyview::HierarchyEntryBase* parent,
                  vell::sharedui::UIShellSelectionJunction& junction,
                  vell::hierarchyview::TreeControlBase* treeControl,
                  vell::trackview::TrackView* trackView, tessel::Item& item,
                  const tessel::Container& container, SourceRootNode* root,
                  const ProjectExtensions& projectExtensions);
    ~ContainerNode() override;

    // The framework's generic folder image.
    ImagePtr GetNodeImage() const override;
    // The container's name, whatever the column.
    void GetNodeText(const std::uint32_t& column, std::u16string& out) const override;
    // Lists the container's items, unless the entry holds a search's results.
    void BuildChildList() override;
    const moxcore::utility::Guid* GetItemGuid() const override { return &guid; }

    // From now on the entry's children are the results a search places in it: expanding it
    // lists nothing. For the source tree's search, which shows only what matched.
    void HoldSearchResults() { holdsSearchResults = true; }
    bool HoldsSearchResults() const { return holdsSearchResults; }
    // True while its children are being listed in the background.
    bool IsListing() const { return listing.IsPending(); }

private:
    void FinishListing(const ItemReading& reading);
    void StopListing();

    tessel::Container container;
    std::u16string name;
    moxcore::utility::Guid guid;
    bool holdsSearchResults = false;
    SourceRootNode* root;  // back-reference; the root owns this entry through its children
    ProjectExtensions projectExtensions;  // handed on to the children it builds

    moxui::backend::BackgroundOwner backgroundOwner;   // the listing's completion needs the entry
    moxui::backend::BackgroundAction listing;          // the pending listing, if any
    bool startingListing = false;                      // inside BuildChildList's Start
    std::uint64_t listingGeneration = 0;               // the root's tree it was started for
    std::shared_ptr<UiLink<SourceRootNode>> rootLink;  // cut when the root goes
};

}  // namespace tesselui
