#include "vell/sharedui/UIShellHierarchyEntryBase.h"

#include "vell/sharedui/UIShellSelectionJunction.h"

namespace vell::sharedui {

UIShellHierarchyEntryBase::UIShellHierarchyEntryBase(const hierarchyview::ENodeState& state,
                                                     hierarchyview::HierarchyEntryBase*,
                                                     UIShellSelectionJunction& junction,
                                                     hierarchyview::TreeControlBase* treeControl,
                                                     trackview::TrackView* trackView)
    : DynamicHierarchyEntry(state),
      junction(&junction),
      treeControl(treeControl),
      trackView(trackView) {}

UIShellHierarchyEntryBase::~UIShellHierarchyEntryBase() = default;

bool UIShellHierarchyEntryBase::IsSelected() const {
    return junction->IsSelected(this);
}

}  // namespace vell::sharedui
