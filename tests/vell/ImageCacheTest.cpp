// The framework's image resources and the cache that turns them into shared toolkit images.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "moxui/utility/MemoryResourceManager.h"
#include "support/TreeFixture.h"
#include "vell/sharedui/ImageFolderIcon.h"
#include "vell/utility/PictorImageResourceCache.h"
#include "vell/utility/ResourceManager.h"

namespace {

using vell::utility::GetPictorImageCache;
using vell::utility::GetResourceManager;
using vell::utility::kRawImageFileType;
using vell::utility::PictorImageResourceCache;

// Copies the pixels out as one run of width times height values, so images can be compared by
// content after the pointer is gone.
std::vector<std::uint32_t> PixelsOf(const moxui::pictor::ImageInterface& image) {
    const std::uint32_t* pixels = image.GetPixels();
    return {pixels, pixels + image.GetWidth() * image.GetHeight()};
}

// Writes width and height as four bytes each, lowest byte first (2 becomes 02 00 00 00), then
// pixelBytes filler bytes. The pixel length is separate from the size so that a test can make the
// two disagree.
std::string RawImage(std::uint32_t width, std::uint32_t height, std::size_t pixelBytes) {
    std::string bytes;
    for (std::uint32_t value : {width, height}) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    }
    bytes.append(pixelBytes, '\x7f');
    return bytes;
}

TEST(ImageCacheTest, TheFrameworksNamedImagesLoadOnceAndDiffer) {
    PictorImageResourceCache& cache = GetPictorImageCache();
    // Holds pixel contents, not pointers: two names with the same picture would still be two
    // objects, but one element here.
    std::set<std::vector<std::uint32_t>> distinct;
    for (const char* name : {"UIShell_VireoSeq", "UIShell_KinemoComp", vell::utility::kFolderImage,
                             vell::utility::kFileImage}) {
        SCOPED_TRACE(name);
        const auto image = cache.GetImage(GetResourceManager(), nullptr, name, kRawImageFileType);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), 16);
        EXPECT_EQ(image->GetHeight(), 16);
        ASSERT_NE(image->GetPixels(), nullptr);
        distinct.insert(PixelsOf(*image));
        EXPECT_EQ(cache.GetImage(GetResourceManager(), nullptr, name, kRawImageFileType), image)
            << "every entry that shows the image shares one object";
    }
    EXPECT_EQ(distinct.size(), 4u) << "four different pictures";
    EXPECT_EQ(cache.GetImage(GetResourceManager(), nullptr, "uishell_vireoseq", kRawImageFileType),
              cache.GetImage(GetResourceManager(), nullptr, "UIShell_VireoSeq", kRawImageFileType))
        << "names match regardless of case";
}

// Each resource but the last breaks one rule of the raw format; the cases add a missing name, an
// unknown file type and no manager at all. Each must come back as null without throwing.
TEST(ImageCacheTest, WhatCannotBeLoadedGivesNoImageAndNoError) {
    moxui::utility::MemoryResourceManager resources;
    // At four bytes a pixel, 2 by 2 needs 16 bytes; this is one short.
    resources.Add(vell::utility::kImageResourceType, "Short", 0, RawImage(2, 2, 15));
    // The size claims 10,000,000,000 pixels, more than 32 bits can count, with no pixel data
    // behind it.
    resources.Add(vell::utility::kImageResourceType, "Huge", 0, RawImage(100000, 100000, 0));
    // At most two bytes, so even the eight bytes of width and height are incomplete.
    resources.Add(vell::utility::kImageResourceType, "Truncated", 0, "\x02\x00");
    resources.Add(vell::utility::kImageResourceType, "Good", 0, RawImage(2, 1, 8));
    PictorImageResourceCache cache;
    struct Case {
        const moxui::utility::ResourceManager* manager;
        const char* name;
        int type;
    } cases[] = {
        {&resources, "Short", kRawImageFileType},     {&resources, "Huge", kRawImageFileType},
        {&resources, "Truncated", kRawImageFileType}, {&resources, "Missing", kRawImageFileType},
        {&resources, "Good", kRawImageFileType + 1},  {nullptr, "Good", kRawImageFileType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cache.GetImage(c.manager, nullptr, c.name, c.type), nullptr);
    }
    const auto good = cache.GetImage(&resources, nullptr, "Good", kRawImageFileType);
    ASSERT_NE(good, nullptr);
    // The filler byte is the same throughout, so the expected value does not depend on byte order.
    EXPECT_EQ(PixelsOf(*good), (std::vector<std::uint32_t>{0x7f7f7f7f, 0x7f7f7f7f}));
    // Seven requests were made and six entries remain: the good image and five failures. One
    // failing request leaves no entry.
    EXPECT_EQ(cache.CachedCount(), 6u) << "failures are cached as well";
    cache.Clear();
    EXPECT_EQ(cache.CachedCount(), 0u);
}

TEST(ImageCacheTest, EveryFolderSharesTheFrameworksFolderImage) {
    const auto folder = GetPictorImageCache().GetImage(
        GetResourceManager(), nullptr, vell::utility::kFolderImage, kRawImageFileType);
    vell::testing::RecordingPlatformView platform;
    // Neither a missing platform view nor an empty folder changes the result, nor does a real view
    // with a real path.
    EXPECT_EQ(vell::sharedui::ImageFolderIcon(nullptr, {}), folder);
    EXPECT_EQ(vell::sharedui::ImageFolderIcon(&platform, moxcore::filesupport::Dir(u"/tmp")),
              folder);
    // Rules out that the comparisons above held because the image was null on both sides.
    ASSERT_NE(folder, nullptr);
}

}  // namespace
