#pragma once

#include <atomic>
#include <cstddef>

#include "browser/ItemReading.h"
#include "tessel/Container.h"

namespace tesselui {

// One listing of a container for its entry, done off the UI thread; the entry makes the child
// entries from the result on the UI thread. Nothing here refers to the entry.
class ContainerListing {
public:
    explicit ContainerListing(const tessel::Container& listed) : container(listed) {}

    // Worker thread (or the UI thread when there is no backend).
    void Run() { reading = ReadItems(container, itemsRead, abandoned); }
    // Any thread: the rest of the walk is skipped.
    void Abandon() { abandoned = true; }

    // Read on the UI thread once Run has finished.
    const ItemReading& GetReading() const { return reading; }

private:
    tessel::Container container;  // a copy of the entry's
    std::atomic<bool> abandoned{false};
    std::atomic<std::size_t> itemsRead{0};
    ItemReading reading;
};

}  // namespace tesselui
