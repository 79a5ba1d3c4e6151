/*
 * Holds a picture's size together with either its pixels or the name of a resource, in which case
 * there are no pixels.
 */
#include "moxui/pictor/PixelImage.h"

#include "moxcore/utility/Error.h"

namespace moxui::pictor {

PixelImage::PixelImage(std::int32_t width, std::int32_t height, std::vector<std::uint32_t> pixels)
    : width(width), height(height), pixels(std::move(pixels)) {
    // The negative test comes first, since a negative side cast to size_t would turn huge.
    // this->pixels is meant, as the parameter has been moved from.
    if (width < 0 || height < 0 ||
        this->pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        moxcore::utility::ThrowError("PixelImage: " + std::to_string(this->pixels.size()) +
                                     " pixels do not make an image of " + std::to_string(width) +
                                     " x " + std::to_string(height));
    }
}

PixelImage::PixelImage(std::string resourceName, std::int32_t width, std::int32_t height)
    : width(width), height(height), resourceName(std::move(resourceName)) {
    if (width < 0 || height < 0) {
        moxcore::utility::ThrowError("PixelImage: negative size");
    }
}

const std::uint32_t* PixelImage::GetPixels() const {
    // Null also for an image of zero area; Canvas::DrawImage then draws nothing.
    return pixels.empty() ? nullptr : pixels.data();
}

}  // namespace moxui::pictor
