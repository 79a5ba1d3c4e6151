/*
 * Walks each target down from the root by guid, opening containers on the way, and keeps the
 * targets whose rows are still being listed for a later Continue. Start records the tree's
 * selection and Select records it again after its own change. That record must stay current, or
 * the next Continue would take the reveal's own selection for the person's and drop the remaining
 * targets.
 */
#include "browser/SelectionReveal.h"

#include <utility>

#include "browser/ContainerNode.h"
#include "browser/SelectedGuids.h"
#include "browser/SourceRootNode.h"
#include "vell/hierarchyview/TreeControlBase.h"

namespace tesselui {

using vell::hierarchyview::HierarchyEntryBase;

namespace {

// Looks at direct children only; entries without a guid are passed over.
HierarchyEntryBase* ChildWithGuid(const HierarchyEntryBase& parent,
                                  const moxcore::utility::Guid& guid) {
    for (const HierarchyEntryBase::Ptr& child : parent.GetChildren()) {
        const moxcore::utility::Guid* own = GuidOf(child.get());
        if (own != nullptr && *own == guid) {
            return child.get();
        }
    }
    return nullptr;
}

// Whether `entry`'s children may still come: its listing runs.
bool ChildrenPending(const HierarchyEntryBase& entry) {
    // An entry that is not a container node never counts as pending, so a child missing under it
    // drops the target at once.
    const auto* container = dynamic_cast<const ContainerNode*>(&entry);
    return container != nullptr && container->IsListing();
}

}  // namespace

void SelectionReveal::Start(std::vector<Target> targets) {
    pending = std::move(targets);
    scrolled = false;
    left = SelectedGuids(root.GetTreeControl());
    Continue();
}

bool SelectionReveal::PersonChoseSince() const {
    // Order counts: the same two guids selected the other way round are a change.
    return SelectedGuids(root.GetTreeControl()) != left;
}

void SelectionReveal::Continue() {
    if (pending.empty()) {
        return;
    }
    if (PersonChoseSince()) {
        pending.clear();
        return;
    }
    // A step may expand a container listed on this thread, which comes back here: work on a
    // copy so that nothing is revealed twice.
    std::vector<Target> current = std::exchange(pending, {});
    std::vector<Target> waiting;
    for (Target& target : current) {
        // Selected in their order: one waits while one before it is still on its way.
        if (Advance(target, waiting.empty()) == Step::kWaiting) {
            waiting.push_back(std::move(target));
        }
    }
    for (Target& target : pending) {
        waiting.push_back(std::move(target));
    }
    pending = std::move(waiting);
}

SelectionReveal::Step SelectionReveal::Advance(const Target& target, bool maySelect) {
    vell::hierarchyview::TreeControlBase* tree = root.GetTreeControl();
    if (tree == nullptr) {
        return Step::kGone;
    }
    HierarchyEntryBase* parent = &root;
    for (const moxcore::utility::Guid& guid : target.containers) {
        HierarchyEntryBase* container = ChildWithGuid(*parent, guid);
        if (container == nullptr) {
            return ChildrenPending(*parent) ? Step::kWaiting : Step::kGone;
        }
        if (!container->IsExpanded()) {
            // Holds a reference because expanding can remove the container from the tree, and the
            // check after it still reads the container.
            const HierarchyEntryBase::Ptr keep(container);
            tree->ExpandNode(container);
            if (!container->IsExpanded() || !tree->ContainsEntry(container)) {
                return Step::kGone;  // it could not open, or its listing dropped the tree
            }
        }
        parent = container;
    }
    HierarchyEntryBase* source = ChildWithGuid(*parent, target.source);
    if (source == nullptr) {
        return ChildrenPending(*parent) ? Step::kWaiting : Step::kGone;
    }
    if (!maySelect) {
        return Step::kWaiting;
    }
    Select(*source);
    return Step::kDone;
}

void SelectionReveal::Select(HierarchyEntryBase& entry) {
    vell::hierarchyview::TreeControlBase* tree = root.GetTreeControl();
    if (!tree->IsEntrySelected(&entry)) {
        // The second argument is false only when nothing is selected yet; otherwise the entry
        // joins the existing selection.
        tree->DoSelectEntry(&entry, tree->NumSelectedEntries() > 0);
    }
    left = SelectedGuids(tree);
    // One scroll per Start: sources that arrive later are selected without moving the view or the
    // focus.
    if (!scrolled) {
        scrolled = true;
        tree->SetFocusItem(&entry, true);
    }
}

}  // namespace tesselui
