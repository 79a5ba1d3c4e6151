#pragma once

#include "vell/hierarchyview/HierarchyEntryBase.h"

namespace vell::hierarchyview {

// An entry whose children are added by its owner, all at once or over time.
class HierarchyEntry : public HierarchyEntryBase {
public:
    explicit HierarchyEntry(const ENodeState& state);
    ~HierarchyEntry() override;
};

}  // namespace vell::hierarchyview
