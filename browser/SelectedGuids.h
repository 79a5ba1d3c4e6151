#pragma once

#include <vector>

#include "moxcore/utility/Guid.h"

namespace vell::hierarchyview {
class HierarchyEntryBase;
class TreeControlBase;
}  // namespace vell::hierarchyview

namespace tesselui {

// The guid of the item an entry of the source tree stands for; null for the root, any other
// entry and null.
const moxcore::utility::Guid* GuidOf(const vell::hierarchyview::HierarchyEntryBase* entry);

// The guids of the tree's selected entries, in the selection's order; empty without a tree.
// The search and the reveal keep the selection by these, and compare the tree's selection
// with the one they left to tell a person's change from their own.
std::vector<moxcore::utility::Guid> SelectedGuids(const vell::hierarchyview::TreeControlBase* tree);

}  // namespace tesselui
