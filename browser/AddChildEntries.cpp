/*
 * Turns link-service items into child entries of the source tree. AddChildEntries reads a whole
 * container through ReadItems, then AppendEntries hands each item to MakeSourceTreeEntry and adds
 * the result to the parent. Items that were read elsewhere can enter at AppendEntries directly, so
 * both routes build the same rows.
 */
#include "browser/AddChildEntries.h"

#include <atomic>
#include <cstddef>

#include "browser/ContainerNode.h"
#include "browser/ItemNode.h"
#include "browser/ItemReading.h"
#include "tessel/ItemType.h"

namespace tesselui {

using vell::hierarchyview::HierarchyEntryBase;

HierarchyEntryBase::Ptr MakeSourceTreeEntry(tessel::Item& item, HierarchyEntryBase* parent,
                                            vell::sharedui::UIShellSelectionJunction& junction,
                                            vell::hierarchyview::TreeControlBase* treeControl,
                                            vell::trackview::TrackView* trackView,
                                            SourceRootNode* root,
                                            const ProjectExtensions& projectExtensions) {
    const vell::hierarchyview::ENodeState collapsed = vell::hierarchyview::kNodeCollapsed;
    const tessel::ItemType type = item.GetType();
    if (type == tessel::kItemTypeContainer) {
        // Made only once the type is known to be a container; the node gets both this and the item
        // it came from.
        const tessel::Container container(item);
        return HierarchyEntryBase::Ptr(new ContainerNode(collapsed, parent, junction, treeControl,
                                                         trackView, item, container, root,
                                                         projectExtensions));
    }
    if (type == tessel::kItemTypeSource) {
        return HierarchyEntryBase::Ptr(new ItemNode(collapsed, parent, junction, treeControl,
                                                    trackView, item, projectExtensions));
    }
    // An empty pointer tells AppendEntries to leave the item out; it is not a failure.
    return {};
}

void AddChildEntries(tessel::Container& container, HierarchyEntryBase* parent,
                     vell::sharedui::UIShellSelectionJunction& junction,
                     vell::hierarchyview::TreeControlBase* treeControl,
                     vell::trackview::TrackView* trackView, SourceRootNode* root,
                     const ProjectExtensions& projectExtensions) {
    // The walk the background listings make, here at once; what came before a failure is
    // appended before the failure is passed on, as an item-by-item walk would leave it.
    std::atomic<std::size_t> itemsRead{0};
    // ReadItems wants a flag that can cut the walk short. Nothing sets this one, because the
    // caller waits here for the result.
    const std::atomic<bool> never{false};
    ItemReading reading = ReadItems(container, itemsRead, never);
    AppendEntries(reading.items, parent, junction, treeControl, trackView, root, projectExtensions);
    // Thrown only after the append. If three items were read before the link failed, their entries
    // are in the parent by now. A failure thrown by AppendEntries itself leaves first, and this
    // one is then not reported.
    if (reading.error) {
        throw *reading.error;
    }
}

void AppendEntries(const std::vector<tessel::Item>& items, HierarchyEntryBase* parent,
                   vell::sharedui::UIShellSelectionJunction& junction,
                   vell::hierarchyview::TreeControlBase* treeControl,
                   vell::trackview::TrackView* trackView, SourceRootNode* root,
                   const ProjectExtensions& projectExtensions) {
    for (const tessel::Item& read : items) {
        // MakeSourceTreeEntry takes a non-const item, while the list is const, so each pass works
        // on its own copy.
        tessel::Item item = read;
        const HierarchyEntryBase::Ptr entry = MakeSourceTreeEntry(
            item, parent, junction, treeControl, trackView, root, projectExtensions);
        if (entry) {
            parent->AddChild(entry);
        }
    }
}

}  // namespace tesselui
