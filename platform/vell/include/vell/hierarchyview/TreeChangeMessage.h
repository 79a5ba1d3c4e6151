#pragma once

namespace vell::hierarchyview {

class HierarchyEntryBase;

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

    TreeChangeMessage(Kind change, HierarchyEntryBase* concerned)
        : kind(change), entry(concerned) {}

    Kind GetKind() const { return kind; }
    // Valid for the duration of the broadcast.
    HierarchyEntryBase* GetEntry() const { return entry; }

private:
    Kind kind;
    HierarchyEntryBase* entry;
};

}  // namespace vell::hierarchyview
