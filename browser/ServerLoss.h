#pragma once

#include <cstdint>

#include "tessel/ErrorCodes.h"

namespace tesselui {

// Whether a link error's code says that the server went away, so that the source tree opens its
// project again: the link service's kServerLost (0x80042329), or any code whose low 16 bits are
// the system's "the server is unavailable" (1722, 0x6BA), whatever its high 16 bits.
constexpr bool IsServerLost(std::int32_t errorCode) {
    return errorCode == tessel::errors::kServerLost ||
           (static_cast<std::uint32_t>(errorCode) & 0xFFFFu) == 1722u;
}

}  // namespace tesselui
