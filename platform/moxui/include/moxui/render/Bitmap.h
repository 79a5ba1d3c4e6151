#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "moxui/render/Color.h"

namespace moxui::render {

// Pixels a Canvas draws into: 32-bit premultiplied ARGB (0xAARRGGBB in native byte order), rows
// top to bottom without padding. For opaque pixels, which is all a painted window holds, the
// premultiplied value is the plain colour.
class Bitmap {
public:
    // Throws moxcore Error for a negative size or one above kMaxSide on either axis.
    Bitmap(std::int32_t width, std::int32_t height, Color fill = 0);

    static constexpr std::int32_t kMaxSide = 16384;

    std::int32_t GetWidth() const { return width; }
    std::int32_t GetHeight() const { return height; }
    // Throws moxcore Error for a point outside the bitmap.
    Color GetPixel(std::int32_t x, std::int32_t y) const;
    std::uint32_t* GetData() { return pixels.data(); }
    const std::uint32_t* GetData() const { return pixels.data(); }

    // Writes the bitmap as a PNG file, replacing one that is there. Throws moxcore Error naming
    // the path when the file cannot be written.
    void WritePng(const std::string& path) const;

private:
    std::int32_t width;
    std::int32_t height;
    std::vector<std::uint32_t> pixels;
};

}  // namespace moxui::render
