#pragma once

#include "vell/hierarchyview/HierarchyEntry.h"

namespace vell::hierarchyview {

// An entry that fetches its children lazily: "might have children" is answered without
// fetching (CanExpand is true until a fetch found none), and BuildChildList runs once, when the
// entry is first expanded, never before.
//
// Collapsing keeps the fetched children (and their own expansion); they show again on the next
// expansion without a new fetch. ClearChildList drops them, clears the flag and collapses the
// entry, so the next expansion fetches anew. An entry created expanded fetches on its first
// SetNodeState to expanded after a collapse, or when its owner calls FetchChildren.
//
// The entry keeps itself alive while BuildChildList runs, so a BuildChildList that makes the
// tree drop every entry (this one included) returns safely.
class DynamicHierarchyEntry : public HierarchyEntry {
public:
    explicit DynamicHierarchyEntry(const ENodeState& state);
    ~DynamicHierarchyEntry() override;

    // Fetches the children (once) before expanding.
    void SetNodeState(const ENodeState& state) override;
    bool CanExpand() const override;
    void ClearChildList() override;

    bool ChildrenFetched() const { return childrenFetched; }
    // Runs BuildChildList unless the children were fetched already.
    void FetchChildren();
};

}  // namespace vell::hierarchyview
