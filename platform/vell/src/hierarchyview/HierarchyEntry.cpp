#include "vell/hierarchyview/HierarchyEntry.h"

namespace vell::hierarchyview {

HierarchyEntry::HierarchyEntry(const ENodeState& state) : HierarchyEntryBase(state) {}

HierarchyEntry::~HierarchyEntry() = default;

}  // namespace vell::hierarchyview
