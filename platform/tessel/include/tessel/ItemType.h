#pragma once

#include <cstdint>

namespace tessel {

// An item's kind. Project files may hold other values; they are served as they are.
enum ItemType : std::int32_t {
    kItemTypeSource = 0,
    kItemTypeContainer = 1,
};

}  // namespace tessel
