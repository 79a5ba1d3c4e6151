#pragma once

#include "vell/hierarchyview/HierarchyEntryBase.h"
#include "vell/hierarchyview/TreeControlBase.h"

namespace testsupport {

// A tree control over a root that the test makes: BuildHierarchy makes `nextRoot` the root
// (and fetches its children when it is expanded).
class PresetRootTree : public vell::hierarchyview::TreeControlBase {
public:
    using TreeControlBase::TreeControlBase;

    vell::hierarchyview::HierarchyEntryBase::Ptr nextRoot;

protected:
    void DoBuildHierarchy() override { SetRootEntry(nextRoot); }
};

}  // namespace testsupport
