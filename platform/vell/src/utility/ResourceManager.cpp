#include "vell/utility/ResourceManager.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "moxui/utility/MemoryResourceManager.h"

namespace vell::utility {

namespace {

constexpr std::int32_t kSize = 16;

// A 16 x 16 picture drawn by a function of the pixel position.
using Painter = std::function<std::uint32_t(std::int32_t x, std::int32_t y)>;

std::string Encode(const Painter& paint) {
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    };
    put(kSize);
    put(kSize);
    for (std::int32_t y = 0; y < kSize; ++y) {
        for (std::int32_t x = 0; x < kSize; ++x) {
            put(paint(x, y));
        }
    }
    return bytes;
}

constexpr std::uint32_t kClear = 0x00000000;

// A folder: a tab on the upper left over a wide body.
std::uint32_t Folder(std::int32_t x, std::int32_t y) {
    const bool tab = y >= 2 && y < 4 && x >= 1 && x < 7;
    const bool body = y >= 4 && y < 14 && x >= 1 && x < 15;
    const bool edge = body && (y == 4 || y == 13 || x == 1 || x == 14);
    if (edge) {
        return 0xFFB07A10;
    }
    return tab || body ? 0xFFF2C24B : kClear;
}

// A sequence: a film strip with sprocket holes along both edges.
std::uint32_t Sequence(std::int32_t x, std::int32_t y) {
    if (x < 2 || x >= 14 || y < 1 || y >= 15) {
        return kClear;
    }
    const bool sideColumn = x < 4 || x >= 12;
    if (sideColumn) {
        return (y % 3 == 1) ? 0xFFFFFFFF : 0xFF2B2B2B;
    }
    return (y % 5 == 0) ? 0xFF2B2B2B : 0xFF5A8FD8;
}

// A composition: two overlapping layers.
std::uint32_t Composition(std::int32_t x, std::int32_t y) {
    const bool front = x >= 5 && x < 14 && y >= 5 && y < 14;
    const bool back = x >= 2 && x < 11 && y >= 2 && y < 11;
    if (front) {
        return (x == 5 || x == 13 || y == 5 || y == 13) ? 0xFF4B2A7B : 0xFF9A6BD8;
    }
    return back ? 0xFF6B4AA0 : kClear;
}

// A document with a folded corner.
std::uint32_t Document(std::int32_t x, std::int32_t y) {
    if (x < 3 || x >= 13 || y < 1 || y >= 15 || x - 9 > y) {
        return kClear;
    }
    const bool edge = x == 3 || x == 12 || y == 1 || y == 14 || x - 9 == y;
    return edge ? 0xFF707070 : 0xFFFFFFFF;
}

moxui::utility::MemoryResourceManager MakeResources() {
    moxui::utility::MemoryResourceManager resources;
    const std::array<std::pair<const char*, Painter>, 4> images{{
        {kFolderImage, Folder},
        {kVireoSequenceImage, Sequence},
        {kKinemoCompositionImage, Composition},
        {kFileImage, Document},
    }};
    for (const auto& [name, paint] : images) {
        resources.Add(kImageResourceType, name, moxui::utility::ResourceManager::kNeutralLanguage,
                      Encode(paint));
    }
    return resources;
}

}  // namespace

const moxui::utility::ResourceManager* GetResourceManager() {
    static const moxui::utility::MemoryResourceManager resources = MakeResources();
    return &resources;
}

}  // namespace vell::utility
