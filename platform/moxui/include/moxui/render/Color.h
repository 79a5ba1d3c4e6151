/*
 * Unpacks a colour into its 8-bit channels by shifting and narrowing.
 */
#pragma once

#include <cstdint>

namespace moxui::render {

// A colour as 0xAARRGGBB, not premultiplied.
using Color = std::uint32_t;

constexpr std::uint8_t AlphaOf(Color c) {
    return static_cast<std::uint8_t>(c >> 24);
}
constexpr std::uint8_t RedOf(Color c) {
    // The cast drops the alpha still above red: 0x80FF4020 shifts to 0x80FF, which narrows to
    // 0xFF.
    return static_cast<std::uint8_t>(c >> 16);
}
constexpr std::uint8_t GreenOf(Color c) {
    return static_cast<std::uint8_t>(c >> 8);
}
constexpr std::uint8_t BlueOf(Color c) {
    return static_cast<std::uint8_t>(c);
}

}  // namespace moxui::render
