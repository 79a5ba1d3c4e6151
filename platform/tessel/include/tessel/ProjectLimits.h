#pragma once

#include <cstddef>
#include <cstdint>

namespace tessel {

// The largest project the embedded server loads. A file beyond any of these is refused as
// "not a project file" rather than exhausting memory or the stack.
struct ProjectLimits {
    std::uintmax_t maxFileBytes = 256u * 1024u * 1024u;
    std::size_t maxItems = 4'000'000;
    // Levels of items: the root's own items stand at level 1, the items of a container at
    // level L at L + 1. The storage form itself holds no more than about 62.
    std::size_t maxDepth = 60;
};

}  // namespace tessel
