#include "vell/hierarchyview/DynamicHierarchyEntry.h"

namespace vell::hierarchyview {

DynamicHierarchyEntry::DynamicHierarchyEntry(const ENodeState& state) : HierarchyEntry(state) {}

DynamicHierarchyEntry::~DynamicHierarchyEntry() = default;

void DynamicHierarchyEntry::SetNodeState(const ENodeState& state) {
    if (state == kNodeExpanded && GetNodeState() != kNodeExpanded) {
        // Fetched while still collapsed, so the appended rows reach the ancestors once, when
        // the state changes below, instead of once per child.
        FetchChildren();
    }
    HierarchyEntry::SetNodeState(state);
}

bool DynamicHierarchyEntry::CanExpand() const {
    return !childrenFetched || HasChildren();
}

void DynamicHierarchyEntry::ClearChildList() {
    RemoveAllChildren();
    childrenFetched = false;
    // Collapsed without a fetch: the next expansion fetches anew.
    HierarchyEntry::SetNodeState(kNodeCollapsed);
}

void DynamicHierarchyEntry::FetchChildren() {
    if (childrenFetched) {
        return;
    }
    childrenFetched = true;
    // A reference for the call: BuildChildList may make the owner drop this entry.
    const Ptr keepAlive = moxcore::utility::RetainIfOwned<HierarchyEntryBase>(this);
    BuildChildList();
}

}  // namespace vell::hierarchyview
