#pragma once

#include <cstdint>

#include "moxcore/proplist/PropList.h"

namespace tessel {

struct GeneratorOptions {
    // Items in total, containers included.
    std::uint32_t items;
    // How many of the items are containers ("Bin N"); the rest are sources ("Comp N").
    std::uint32_t containers = 0;
    // Container levels: containers nest at most this deep, so 1 puts every container directly
    // in the root.
    std::uint32_t depth = 1;
    std::uint64_t seed = 1;
};

// A project in the form the embedded server reads. The result depends on the options alone:
// the same options give the same project on every machine and library version. Each item gets
// a distinct guid derived from the seed. Throws moxcore::utility::Error when `containers`
// exceeds `items`, `depth` is 0 or not below ProjectLimits::maxDepth, or `items` is beyond
// ProjectLimits::maxItems.
moxcore::proplist::PropList GenerateProject(const GeneratorOptions& options);

}  // namespace tessel
