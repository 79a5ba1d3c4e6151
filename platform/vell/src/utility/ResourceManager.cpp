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

// A house: a roof over a walled body with a door.
std::uint32_t Home(std::int32_t x, std::int32_t y) {
    const bool roof = y >= 1 && y < 8 && x >= 7 - y && x <= 8 + y && x >= 1 && x < 15;
    const bool roofEdge = roof && (x == 7 - y || x == 8 + y);
    const bool body = y >= 8 && y < 15 && x >= 3 && x < 13;
    const bool door = y >= 10 && y < 15 && x >= 7 && x < 9;
    if (roofEdge || (body && (x == 3 || x == 12 || y == 14))) {
        return 0xFF6A4A2A;
    }
    if (door) {
        return 0xFF8A5A2A;
    }
    if (roof) {
        return 0xFFC0504D;
    }
    return body ? 0xFFF4E6C8 : kClear;
}

// A drive: a flat box with a light on its front.
std::uint32_t Drive(std::int32_t x, std::int32_t y) {
    if (x < 1 || x >= 15 || y < 4 || y >= 12) {
        return kClear;
    }
    if (x == 1 || x == 14 || y == 4 || y == 11) {
        return 0xFF505A64;
    }
    if (y >= 8 && y < 10 && x >= 11 && x < 13) {
        return 0xFF4CC35A;
    }
    return y < 7 ? 0xFFC8D0D8 : 0xFFA0AAB4;
}

// A bookmarked folder: the folder with a ribbon hanging over its body.
std::uint32_t BookmarkedFolder(std::int32_t x, std::int32_t y) {
    const bool ribbon = x >= 10 && x < 13 && y >= 3 && y < 12 && !(y >= 10 && x == 11);
    return ribbon ? 0xFF3D6FD1 : Folder(x, y);
}

moxui::utility::MemoryResourceManager MakeResources() {
    moxui::utility::MemoryResourceManager resources;
    const std::array<std::pair<const char*, Painter>, 7> images{{
        {kFolderImage, Folder},
        {kVireoSequenceImage, Sequence},
        {kKinemoCompositionImage, Composition},
        {kFileImage, Document},
        {kHomeImage, Home},
        {kDriveImage, Drive},
        {kBookmarkImage, BookmarkedFolder},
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
