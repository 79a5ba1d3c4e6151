#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "moxcore/filesupport/File.h"
#include "moxcore/utility/Guid.h"
#include "tessel/ServerBackend.h"

namespace tessel {

// Where a source stands: item `index` of container `container`.
struct SourceIndexEntry {
    moxcore::utility::Guid guid;
    ContainerId container;
    std::uint32_t index;
};

// One project as the embedded server holds it, immutable once loaded. Container ids are
// positions in `containers` plus one, so that kNoContainer (0) never names a list.
struct LoadedProject {
    moxcore::filesupport::File file;
    ContainerId root = kNoContainer;
    std::vector<std::shared_ptr<const ItemList>> containers;
    // Sorted by guid; equal guids keep file order, so a lookup finds the first in the file.
    std::vector<SourceIndexEntry> sources;

    // Null when `id` names no container of this project.
    std::shared_ptr<const ItemList> FindContainer(ContainerId id) const;
    // Null when no source has `guid`.
    const ItemRecord* FindSource(const moxcore::utility::Guid& guid) const;
};

}  // namespace tessel
