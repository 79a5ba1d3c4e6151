#pragma once

#include <cstdint>

namespace vell::hierarchyview {

// Whether an entry shows its children.
enum ENodeState : std::uint8_t {
    kNodeCollapsed = 0,
    kNodeExpanded = 1,
};

}  // namespace vell::hierarchyview
