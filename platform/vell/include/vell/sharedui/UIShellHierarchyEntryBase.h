#pragma once

#include "vell/hierarchyview/DynamicHierarchyEntry.h"
#include "vell/selection/Node.h"

namespace vell::hierarchyview {
class TreeControlBase;
}
namespace vell::trackview {
class TrackView;
}

namespace vell::sharedui {

class UIShellSelectionJunction;

// The base of the entries of shell trees: a lazily filled hierarchy entry that is also a
// selection node (so the tree's manager can hold it).
//
// It keeps the selection junction, the tree control and the track view it was made with and
// gives them back, so an entry can hand them on to the children it builds. `parent` names the
// entry the new one is meant for; the link itself is made by AddChild. None of the references
// is owned: the tree control owns the junction and, through its root, the entries.
class UIShellHierarchyEntryBase : public hierarchyview::DynamicHierarchyEntry,
                                  public selection::Node {
public:
    UIShellHierarchyEntryBase(const hierarchyview::ENodeState& state,
                              hierarchyview::HierarchyEntryBase* parent,
                              UIShellSelectionJunction& junction,
                              hierarchyview::TreeControlBase* treeControl,
                              trackview::TrackView* trackView);
    ~UIShellHierarchyEntryBase() override;

    UIShellSelectionJunction& GetSelJunction() const { return *junction; }
    hierarchyview::TreeControlBase* GetTreeControl() const { return treeControl; }
    trackview::TrackView* GetTrackView() const { return trackView; }
    // Whether the entry is selected in its tree.
    bool IsSelected() const;

private:
    UIShellSelectionJunction* junction;
    hierarchyview::TreeControlBase* treeControl;
    trackview::TrackView* trackView;
};

}  // namespace vell::sharedui
