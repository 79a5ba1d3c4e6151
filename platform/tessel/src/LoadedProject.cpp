#include "LoadedProject.h"

#include <algorithm>

namespace tessel {

std::shared_ptr<const ItemList> LoadedProject::FindContainer(ContainerId id) const {
    if (id == kNoContainer || id > containers.size()) {
        return nullptr;
    }
    return containers[id - 1];
}

const ItemRecord* LoadedProject::FindSource(const moxcore::utility::Guid& guid) const {
    const auto found =
        std::lower_bound(sources.begin(), sources.end(), guid,
                         [](const SourceIndexEntry& entry, const moxcore::utility::Guid& key) {
                             return entry.guid < key;
                         });
    if (found == sources.end() || found->guid != guid) {
        return nullptr;
    }
    return &(*containers[found->container - 1])[found->index];
}

}  // namespace tessel
