/*
 * Reduces tree entries to item guids, which are copied out and so can be compared or looked up
 * after the entries themselves are gone.
 */
#include "browser/SelectedGuids.h"

#include "browser/ViewNodeBase.h"
#include "vell/hierarchyview/TreeControlBase.h"

namespace tesselui {

const moxcore::utility::Guid* GuidOf(const vell::hierarchyview::HierarchyEntryBase* entry) {
    // The cast gives null both for a null entry and for one of another class, so both need no
    // separate check.
    const auto* node = dynamic_cast<const ViewNodeBase*>(entry);
    return node != nullptr ? node->GetItemGuid() : nullptr;
}

std::vector<moxcore::utility::Guid> SelectedGuids(
    const vell::hierarchyview::TreeControlBase* tree) {
    std::vector<moxcore::utility::Guid> guids;
    if (tree == nullptr) {
        return guids;
    }
    for (const vell::hierarchyview::HierarchyEntryBase* entry : tree->SelectedEntries()) {
        if (const moxcore::utility::Guid* guid = GuidOf(entry)) {
            guids.push_back(*guid);
        }
    }
    return guids;
}

}  // namespace tesselui
