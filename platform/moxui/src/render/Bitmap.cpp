/*
 * Owns a block of 32-bit pixels that a Canvas draws into, reads single pixels back and writes the
 * whole as a PNG.
 */
#include "moxui/render/Bitmap.h"

#include "CairoHandles.h"
#include "moxcore/utility/Error.h"

namespace moxui::render {

Bitmap::Bitmap(std::int32_t width, std::int32_t height, Color fill) : width(width), height(height) {
    // Checked before the sides are multiplied, since a negative one would become a huge size_t.
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
        moxcore::utility::ThrowError("Bitmap: a size of " + std::to_string(width) + " x " +
                                     std::to_string(height) + " is not drawable");
    }
    // Rows follow each other without padding, which is why cairo is given a stride of width * 4
    // bytes.
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

Color Bitmap::GetPixel(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        moxcore::utility::ThrowError("Bitmap: pixel (" + std::to_string(x) + ", " +
                                     std::to_string(y) + ") is outside " + std::to_string(width) +
                                     " x " + std::to_string(height));
    }
    // Row by row from the first: in a bitmap 10 wide, pixel (2, 1) is element 12.
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
}

void Bitmap::WritePng(const std::string& path) const {
    if (width == 0 || height == 0) {
        moxcore::utility::ThrowError("Bitmap: an empty picture cannot be written to " + path);
    }
    // cairo only reads the pixels here; the cast is for its API.
    const CairoSurfacePtr surface(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels.data())),
        CAIRO_FORMAT_ARGB32, width, height, width * 4));
    // An error from creating the surface comes back here too, so this one check covers both steps.
    const cairo_status_t status = cairo_surface_write_to_png(surface.get(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        moxcore::utility::ThrowError("cannot write the picture " + path + ": " +
                                     cairo_status_to_string(status));
    }
}

}  // namespace moxui::render
