#pragma once

#include <vector>

#include "moxui/pictor/ImageInterface.h"

namespace moxui::pictor {

// An image held in memory: from ARGB pixels, or a named resource of a given size.
class PixelImage : public ImageInterface {
public:
    // Throws moxcore Error when the size is negative or `pixels` does not hold width * height.
    PixelImage(std::int32_t width, std::int32_t height, std::vector<std::uint32_t> pixels);
    // A named resource image; no pixels.
    PixelImage(std::string resourceName, std::int32_t width, std::int32_t height);

    std::int32_t GetWidth() const override { return width; }
    std::int32_t GetHeight() const override { return height; }
    const std::uint32_t* GetPixels() const override;
    const std::string& GetResourceName() const override { return resourceName; }

private:
    std::int32_t width;
    std::int32_t height;
    std::vector<std::uint32_t> pixels;
    std::string resourceName;
};

}  // namespace moxui::pictor
