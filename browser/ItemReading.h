#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <vector>

#include "tessel/Container.h"
#include "tessel/Item.h"
#include "tessel/LinkError.h"

namespace tesselui {

// A container's items as the link service gave them, read off the UI thread. When the service
// failed midway, `error` holds its error and `items` what came before it.
struct ItemReading {
    std::vector<tessel::Item> items;
    std::optional<tessel::LinkError> error;
};

// Walks `container` (GetFirstItem, then GetNextItem until an unlinked item), counting each item
// in `itemsRead`; stops early, without an error, once `abandoned` is set.
ItemReading ReadItems(tessel::Container& container, std::atomic<std::size_t>& itemsRead,
                      const std::atomic<bool>& abandoned);

}  // namespace tesselui
