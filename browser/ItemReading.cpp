/*
 * Walks a linked container item by item and hands a link error back as data instead of letting it
 * escape, so the items read before the failure survive.
 */
#include "browser/ItemReading.h"

namespace tesselui {

ItemReading ReadItems(tessel::Container& container, std::atomic<std::size_t>& itemsRead,
                      const std::atomic<bool>& abandoned) {
    ItemReading reading;
    try {
        // The flag is read before each item is stored, so a stop takes effect between two service
        // calls.
        for (tessel::Item item = container.GetFirstItem(); item.IsLinked() && !abandoned;
             item = container.GetNextItem(item)) {
            reading.items.push_back(item);
            itemsRead.fetch_add(1, std::memory_order_relaxed);
        }
    } catch (const tessel::LinkError& error) {
        reading.error = error;
    }
    return reading;
}

}  // namespace tesselui
