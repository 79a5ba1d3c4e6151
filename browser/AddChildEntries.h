#pragma once

#include <vector>

#include "browser/ProjectExtensions.h"
#include "tessel/Container.h"
#include "vell/hierarchyview/HierarchyEntryBase.h"

namespace vell::hierarchyview {
class TreeControlBase;
}
namespace vell::sharedui {
class UIShellSelectionJunction;
}
namespace vell::trackview {
class TrackView;
}

namespace tesselui {

class SourceRootNode;

// The entry for `item` (meant for `parent`, not added to it): a ContainerNode for an item of
// type 1, an ItemNode for type 0, null for any other type. It starts collapsed.
vell::hierarchyview::HierarchyEntryBase::Ptr MakeSourceTreeEntry(
    tessel::Item& item, vell::hierarchyview::HierarchyEntryBase* parent,
    vell::sharedui::UIShellSelectionJunction& junction,
    vell::hierarchyview::TreeControlBase* treeControl, vell::trackview::TrackView* trackView,
    SourceRootNode* root, const ProjectExtensions& projectExtensions);

// Appends one entry to `parent` for each item of `container`, in the service's order: a
// ContainerNode for an item of type 1, an ItemNode for type 0, nothing for any other type. The
// new entries start collapsed and share the junction, tree control, track view, root and
// extension list given. Each entry is appended before the next item is asked for, so when the link
// service throws (tessel::LinkError, passed on) the entries appended so far stay.
void AddChildEntries(tessel::Container& container, vell::hierarchyview::HierarchyEntryBase* parent,
                     vell::sharedui::UIShellSelectionJunction& junction,
                     vell::hierarchyview::TreeControlBase* treeControl,
                     vell::trackview::TrackView* trackView, SourceRootNode* root,
                     const ProjectExtensions& projectExtensions);

// The same for items already read (off the UI thread, say), in their order. An item's own
// failure (tessel::LinkError) is passed on, the entries appended before it staying.
void AppendEntries(const std::vector<tessel::Item>& items,
                   vell::hierarchyview::HierarchyEntryBase* parent,
                   vell::sharedui::UIShellSelectionJunction& junction,
                   vell::hierarchyview::TreeControlBase* treeControl,
                   vell::trackview::TrackView* trackView, SourceRootNode* root,
                   const ProjectExtensions& projectExtensions);

}  // namespace tesselui
