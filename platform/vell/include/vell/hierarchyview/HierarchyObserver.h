#pragma once

namespace vell::hierarchyview {

class HierarchyEntryBase;

// What the tree control showing a hierarchy hears from its entries: the model tells its view
// what changed, and the view decides what to do (lay out again, fix its focus). The observer is
// attached to the top entry (the tree's root); entries find it through their parents, so an
// entry that is not in a shown tree reports to no one.
class HierarchyObserver {
public:
    // `parent` is about to drop `child` (RemoveChild), or every child when `child` is null
    // (RemoveAllChildren, ClearChildList); the entries and their subtrees are still intact.
    virtual void EntryChildrenRemoving(HierarchyEntryBase& parent, HierarchyEntryBase* child) = 0;
    // `parent`'s children changed: one added (AddChild) or removed (RemoveChild), all removed
    // (RemoveAllChildren) or replaced (SetChildren). Told after the change, with every row
    // count up to date.
    virtual void EntryChildrenChanged(HierarchyEntryBase& parent) = 0;
    // `entry` was expanded or collapsed (SetNodeState); told after the change.
    virtual void EntryExpansionChanged(HierarchyEntryBase& entry) = 0;

protected:
    ~HierarchyObserver() = default;
};

}  // namespace vell::hierarchyview
