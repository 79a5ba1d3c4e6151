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
    // What a file from outside may cost beyond its items. Each text of the file (a key, a name,
    // any string) is gathered whole before it is read, the names are held, and each open map
    // keeps its keys until it ends, to refuse a repeated one. 256 MiB was the whole file's cap
    // before files were streamed, so no file that opened then is refused by these; the largest
    // generated project has maxItems + 1 keys in its biggest map and 48 MB of names.
    std::size_t maxTextBytes = std::size_t{256} << 20;
    std::size_t maxNameBytes = std::size_t{256} << 20;  // of every name together, in UTF-8
    std::size_t maxOpenKeys = 8'000'000;                // in the maps open at once
};

}  // namespace tessel
