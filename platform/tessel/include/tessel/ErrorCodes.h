#pragma once

#include <cstdint>

namespace tessel::errors {

// The errorCode values of LinkError. Codes are 32-bit; a code whose low 16 bits are 1722
// (0x6BA, "the server is unavailable") marks a lost server, as does kServerLost.
inline constexpr std::int32_t kNoServer = static_cast<std::int32_t>(0x80042301u);
inline constexpr std::int32_t kFileNotFound = static_cast<std::int32_t>(0x80042302u);
inline constexpr std::int32_t kNotAProjectFile = static_cast<std::int32_t>(0x80042303u);
inline constexpr std::int32_t kSourceNotFound = static_cast<std::int32_t>(0x80042304u);
inline constexpr std::int32_t kProjectNotOpen = static_cast<std::int32_t>(0x80042305u);
inline constexpr std::int32_t kNotLinked = static_cast<std::int32_t>(0x80042306u);
inline constexpr std::int32_t kServerLost = static_cast<std::int32_t>(0x80042329u);
inline constexpr std::int32_t kServerUnavailable = static_cast<std::int32_t>(0x800706BAu);

// True for the codes that say the server went away.
constexpr bool IsServerLost(std::int32_t code) {
    return code == kServerLost || (static_cast<std::uint32_t>(code) & 0xFFFFu) == 1722u;
}

}  // namespace tessel::errors
