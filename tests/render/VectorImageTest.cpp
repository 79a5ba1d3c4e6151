// Pictures drawn from shapes: at every display scale their straight edges land on device pixel
// edges (a pixel is one colour or the other, never a blend), they cover the device pixels their
// rectangle covers, and their opacity applies to the picture as a whole.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PictureCheck.h"
#include "moxui/pictor/VectorImage.h"
#include "moxui/render/Canvas.h"

namespace render_test {
namespace {

using moxui::pictor::VectorImage;

constexpr Color kWhite = 0xFFFFFFFF;
constexpr Color kRed = 0xFFFF0000;
constexpr Color kBlack = 0xFF000000;

VectorImage::Shape Box(float left, float top, float right, float bottom, Color color) {
    return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}, color};
}

// The picture drawn at `scale` into the 16-unit square at (8, 8) of a white 32-unit bitmap.
Bitmap Draw(const VectorImage& image, float scale, float opacity = 1.0f) {
    const auto side = static_cast<std::int32_t>(std::lround(32 * scale));
    Bitmap bitmap(side, side, kWhite);
    moxui::render::Canvas canvas(bitmap, scale);
    canvas.DrawImage(image, {8, 8, 16, 16}, opacity);
    return bitmap;
}

// Device pixels from unit `from` to unit `to` once both are moved to pixel edges.
int DeviceSpan(float from, float to, float scale) {
    return static_cast<int>(std::lround(to * scale) - std::lround(from * scale));
}

class VectorScaleTest : public ::testing::TestWithParam<float> {
protected:
    float Scale() const { return GetParam(); }
};

TEST_P(VectorScaleTest, StraightEdgesLandOnDevicePixels) {
    // A box, and a bar one unit wide: the thinnest line an icon draws.
    const VectorImage image(16, 16, {Box(4, 4, 12, 12, kRed), Box(13, 2, 14, 14, kBlack)});
    const Bitmap bitmap = Draw(image, Scale());
    const RectF all{0, 0, static_cast<float>(bitmap.GetWidth()),
                    static_cast<float>(bitmap.GetHeight())};
    const int blended = CountPixels(bitmap, all, [](Color c) {
        return !IsNear(c, kWhite, 0) && !IsNear(c, kRed, 0) && !IsNear(c, kBlack, 0);
    });
    EXPECT_EQ(blended, 0) << "no pixel is half covered at scale " << Scale();

    const int side = DeviceSpan(12, 20, Scale());
    EXPECT_EQ(CountNear(bitmap, all, kRed, 0), side * side);
    const int barWidth = DeviceSpan(21, 22, Scale());
    EXPECT_GE(barWidth, 1) << "a one-unit bar never vanishes";
    EXPECT_EQ(CountNear(bitmap, all, kBlack, 0), barWidth * DeviceSpan(10, 22, Scale()));
}

TEST_P(VectorScaleTest, LaterShapesPaintOverEarlierOnes) {
    const VectorImage image(16, 16, {Box(0, 0, 16, 16, kBlack), Box(4, 4, 12, 12, kRed)});
    const Bitmap bitmap = Draw(image, Scale());
    const auto at = [&](float unitX, float unitY) {
        return bitmap.GetPixel(static_cast<std::int32_t>(unitX * Scale()),
                               static_cast<std::int32_t>(unitY * Scale()));
    };
    EXPECT_TRUE(IsNear(at(16.5f, 16.5f), kRed, 0));
    EXPECT_TRUE(IsNear(at(9.5f, 9.5f), kBlack, 0));
    EXPECT_TRUE(IsNear(at(4.5f, 4.5f), kWhite, 0)) << "nothing outside the rectangle";
}

TEST_P(VectorScaleTest, OpacityAppliesToThePictureAsAWhole) {
    // Two overlapping black boxes at half opacity: the overlap is no darker than the rest.
    const VectorImage image(16, 16, {Box(0, 0, 10, 16, kBlack), Box(6, 0, 16, 16, kBlack)});
    const Bitmap bitmap = Draw(image, Scale(), 0.5f);
    const auto y = static_cast<std::int32_t>(16 * Scale());
    const Color alone = bitmap.GetPixel(static_cast<std::int32_t>(10 * Scale()), y);
    const Color overlap = bitmap.GetPixel(static_cast<std::int32_t>(16 * Scale()), y);
    EXPECT_NEAR(Luminance(alone), 128.0f, 3.0f);
    EXPECT_TRUE(IsNear(alone, overlap, 1));
}

INSTANTIATE_TEST_SUITE_P(Scales, VectorScaleTest, ::testing::Values(1.0f, 1.25f, 1.5f, 2.0f, 3.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return "x" + std::to_string(std::lround(info.param * 100));
                         });

TEST(VectorImageTest, FillsTheRectangleItIsGivenWhateverItsGrid) {
    // An 8 x 4 grid stretched over 16 x 16 units: the right half is the box's.
    const VectorImage image(8, 4, {Box(4, 0, 8, 4, kRed)});
    const Bitmap bitmap = Draw(image, 1.0f);
    EXPECT_EQ(CountNear(bitmap, {0, 0, 32, 32}, kRed, 0), 8 * 16);
    EXPECT_EQ(CountNear(bitmap, {16, 8, 8, 16}, kRed, 0), 8 * 16);
}

TEST(VectorImageTest, HasNoPixelsAndNoResourceName) {
    const VectorImage image(16, 16, {Box(0, 0, 1, 1, kRed)});
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_TRUE(image.GetResourceName().empty());
    EXPECT_EQ(image.GetWidth(), 16);
    EXPECT_EQ(image.GetShapes().size(), 1u);
}

TEST(VectorImageTest, RefusesWhatCannotBeDrawn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* label;
        std::int32_t width;
        std::int32_t height;
        std::vector<VectorImage::Shape> shapes;
    };
    const std::vector<Case> cases = {
        {"no width", 0, 16, {}},
        {"negative height", 16, -1, {}},
        {"two corners", 16, 16, {{{{0, 0}, {4, 4}}, kRed}}},
        {"a corner right of the grid", 16, 16, {Box(0, 0, 17, 4, kRed)}},
        {"a corner above the grid", 16, 16, {Box(0, -1, 4, 4, kRed)}},
        {"a corner not a number", 16, 16, {{{{0, 0}, {nan, 4}, {4, 4}}, kRed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_THROW(VectorImage(c.width, c.height, c.shapes), std::exception);
    }
    EXPECT_NO_THROW(VectorImage(16, 16, {Box(0, 0, 16, 16, kRed)})) << "the grid's own edges";
}

}  // namespace
}  // namespace render_test
