#pragma once

namespace vell::hierarchyview {

class HierarchyEntryBase;
class TreeControlBase;

// What a tree control broadcasts after each change it has taken in (see
// TreeControlBase::GetTreeChangeNotifier): the kind of change and the entry it concerns. By the
// time it is sent the tree is consistent again: row counts, focus, anchor and selection agree,
// and a layout the change needs is pending (IsLayoutPending).
class TreeChangeMessage {
public:
    enum class Kind {
        kChildren,   // the entry's children were added, removed or replaced
        kExpansion,  // the entry was expanded or collapsed
        kRoot,       // a new root (the entry; null when the tree has none)
        kSelection,  // the tree's selection changed; no entry
        kFocus,      // the focus moved to the entry (null: no focus)
        kLayout,     // the pending layout was applied (content size); no entry
    };

    TreeChangeMessage(TreeControlBase& sender, Kind change, HierarchyEntryBase* concerned)
        : tree(&sender), kind(change), entry(concerned) {}

    TreeControlBase& GetTree() const { return *tree; }
    Kind GetKind() const { return kind; }
    // Valid for the duration of the broadcast.
    HierarchyEntryBase* GetEntry() const { return entry; }

private:
    TreeControlBase* tree;  // the sender; it outlives the message
    Kind kind;
    HierarchyEntryBase* entry;
};

}  // namespace vell::hierarchyview
