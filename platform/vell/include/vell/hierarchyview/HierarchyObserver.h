#pragma once

namespace vell::hierarchyview {

class HierarchyEntryBase;

// What the tree control showing a hierarchy hears from its entries. The observer is attached
// to the top entry (the tree's root); entries find it through their parents, so an entry that
// is not in a shown tree reports to no one.
class HierarchyObserver {
public:
    // `parent` is about to drop `child` (RemoveChild), or every child when `child` is null
    // (RemoveAllChildren, ClearChildList); the entries and their subtrees are still intact.
    virtual void EntryChildrenRemoving(HierarchyEntryBase& parent, HierarchyEntryBase* child) = 0;
    // `parent` gained a child through AddChild with its notify flag set.
    virtual void EntryChildAdded(HierarchyEntryBase& parent) = 0;

protected:
    ~HierarchyObserver() = default;
};

}  // namespace vell::hierarchyview
