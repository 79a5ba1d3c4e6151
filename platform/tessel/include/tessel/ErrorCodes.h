#pragma once

#include <cstdint>

namespace tessel::errors {

// The errorCode values of LinkError. Codes are 32-bit; kServerUnavailable carries the system's
// "the server is unavailable" (1722, 0x6BA) in its low 16 bits.
inline constexpr std::int32_t kNoServer = static_cast<std::int32_t>(0x80042301u);
inline constexpr std::int32_t kFileNotFound = static_cast<std::int32_t>(0x80042302u);
inline constexpr std::int32_t kNotAProjectFile = static_cast<std::int32_t>(0x80042303u);
inline constexpr std::int32_t kSourceNotFound = static_cast<std::int32_t>(0x80042304u);
inline constexpr std::int32_t kProjectNotOpen = static_cast<std::int32_t>(0x80042305u);
inline constexpr std::int32_t kNotLinked = static_cast<std::int32_t>(0x80042306u);
// A server's limit on what one client may hold (a daemon's projects per connection) is reached.
inline constexpr std::int32_t kLimitReached = static_cast<std::int32_t>(0x80042307u);
inline constexpr std::int32_t kServerLost = static_cast<std::int32_t>(0x80042329u);
inline constexpr std::int32_t kServerUnavailable = static_cast<std::int32_t>(0x800706BAu);

}  // namespace tessel::errors
