/*
 * Decodes raw image resources into pixel images and keeps them under a key of resource manager,
 * lowercased name and file type, guarded by one mutex. GetImage calls Load on a miss and caches
 * the result even when it is empty, so a missing or malformed resource is not tried again until
 * Clear.
 */
#include "vell/utility/PictorImageResourceCache.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "moxui/pictor/PixelImage.h"
#include "moxui/utility/ResourceManager.h"
#include "vell/utility/ResourceManager.h"

namespace vell::utility {

namespace {

// Reads little-endian on any host: bytes 10 00 00 00 (hex) give 16. The caller must ensure four
// bytes from at. The cast through unsigned char stops a byte such as FF from being sign-extended
// over the higher bits.
std::uint32_t ReadUInt32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return value;
}

std::string Lowered(const std::string& name) {
    std::string lowered = name;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

}  // namespace

PictorImageResourceCache::ImagePtr PictorImageResourceCache::GetImage(
    const moxui::utility::ResourceManager* resourceManager,
    const moxui::pictor::SupplierInterface*, const std::string& name, int imageFileType) {
    if (resourceManager == nullptr) {
        return {};
    }
    const std::lock_guard<std::mutex> lock(mutex);
    // Names differing only in case share an entry, but Load gets the spelling of the first
    // request.
    const Key key{resourceManager, Lowered(name), imageFileType};
    auto found = images.find(key);
    if (found == images.end()) {
        found = images.emplace(key, Load(*resourceManager, name, imageFileType)).first;
    }
    return found->second;
}

std::size_t PictorImageResourceCache::CachedCount() const {
    const std::lock_guard<std::mutex> lock(mutex);
    return images.size();
}

void PictorImageResourceCache::Clear() {
    const std::lock_guard<std::mutex> lock(mutex);
    images.clear();
}

PictorImageResourceCache::ImagePtr PictorImageResourceCache::Load(
    const moxui::utility::ResourceManager& resources, const std::string& name,
    int imageFileType) {
    if (imageFileType != kRawImageFileType) {
        return {};
    }
    const auto bytes = resources.FindResource(kImageResourceType, name);
    if (!bytes || bytes->size() < 8) {
        return {};
    }
    const std::uint32_t width = ReadUInt32(*bytes, 0);
    const std::uint32_t height = ReadUInt32(*bytes, 4);
    constexpr std::uint32_t kMaxSide = 4096;
    // The side limit bounds the allocation to 4096 x 4096 x 4 bytes, 64 MiB, before the size is
    // compared. The size must match exactly: a 16 x 16 image takes 8 + 1024 = 1032 bytes.
    if (width > kMaxSide || height > kMaxSide ||
        bytes->size() != 8 + std::size_t{width} * height * 4) {
        return {};
    }
    std::vector<std::uint32_t> pixels(std::size_t{width} * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = ReadUInt32(*bytes, 8 + 4 * i);
    }
    return ImagePtr(new moxui::pictor::PixelImage(static_cast<std::int32_t>(width),
                                                  static_cast<std::int32_t>(height),
                                                  std::move(pixels)));
}

PictorImageResourceCache& GetPictorImageCache() {
    static PictorImageResourceCache cache;
    return cache;
}

}  // namespace vell::utility
