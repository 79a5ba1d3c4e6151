#pragma once

#include <cstddef>
#include <cstdint>

namespace tessel {

// The largest project the embedded server loads. A file beyond any of these is refused as
// "not a project file" rather than exhausting memory or the stack.
struct ProjectLimits {
    // A project is read in one streaming pass and never held whole, so what it costs in memory
    // follows its items, not its bytes: the byte cap only has to keep a huge name or a file
    // that never ends in check. 2 GiB is 512 bytes for each of maxItems items; a generated
    // project takes under 500 bytes an item, so every project the generator writes opens.
    std::uintmax_t maxFileBytes = std::uintmax_t{2} * 1024u * 1024u * 1024u;
    std::size_t maxItems = 4'000'000;
    // Levels of items: the root's own items stand at level 1, the items of a container at
    // level L at L + 1. The storage form itself holds no more than about 62.
    std::size_t maxDepth = 60;
};

}  // namespace tessel
