// Pictures of one dialog at the display scales a person meets (1, 1.5 on a 144 dpi screen, 2 on
// a 192 dpi one): the layout stays in toolkit units while the picture grows, every control lands
// in its rectangle times the scale, and frames stay crisp at the fractional scale too.
#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>
#include <cmath>
#include <fstream>

#include "PictureCheck.h"
#include "moxcore/config/Localizer.h"
#include "moxcore/utility/Error.h"
#include "moxui/TestLayout.h"
#include "moxui/backend/DisplayScale.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/pictor/PixelImage.h"
#include "moxui/pictor/SupplierInterface.h"
#include "moxui/render/Canvas.h"
#include "moxui/render/Palette.h"
#include "moxui/render/Renderer.h"
#include "moxui/render/Theme.h"
#include "moxui/ui/UI_ArchivedDialog.h"
#include "moxui/utility/MemoryResourceManager.h"
#include "support/ScopedEnvironmentVariable.h"

namespace render_test {
namespace {

namespace theme = moxui::render::theme;
using moxui::backend::DisplayScale;
using moxui::render::RenderWindow;
using moxui::ui::UI_ArchivedDialog;

bool IsAccentLike(Color c) {
    using namespace moxui::render;
    return BlueOf(c) > RedOf(c) + 50 && BlueOf(c) > 120;
}

RectF Scaled(const RectF& r, float scale) {
    return {r.left * scale, r.top * scale, r.width * scale, r.height * scale};
}

struct PngSize {
    long width = -1;
    long height = -1;
};

// The size in a PNG file's header: big-endian width and height after the signature and the
// IHDR chunk's length and type.
PngSize ReadPngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) {
        return {};
    }
    const auto at = [&](int i) {
        return (long{header[i]} << 24) | (long{header[i + 1]} << 16) | (long{header[i + 2]} << 8) |
               long{header[i + 3]};
    };
    return {at(16), at(20)};
}

class ScalePictureTest : public ::testing::TestWithParam<float> {
protected:
    ScalePictureTest() {
        resources.Add("XML", "TESTDLOG", 1033, moxui_test::ToXML(moxui_test::TestDialogLayout()));
        dialog.reset(new UI_ArchivedDialog(nullptr, &resources, "TestDlog", u"Test", nullptr, true,
                                           true, {}, {}, false));
        dialog->SetButtons(Button("OkButton"), Button("CancelButton"));
    }

    moxui::controls::UI_TextButton* Button(const std::string& id) const {
        return dynamic_cast<moxui::controls::UI_TextButton*>(dialog->GetNodeForID(id).get());
    }
    RectF RectOf(const std::string& id) const {
        return dialog->GetNodeForID(id)->UI_GetWindowRectF();
    }
    float Scale() const { return GetParam(); }

    moxui::utility::MemoryResourceManager resources;
    boost::intrusive_ptr<UI_ArchivedDialog> dialog;
};

TEST_P(ScalePictureTest, PictureIsScaleTimesTheLogicalSizeWhileTheLayoutStays) {
    const Bitmap picture = RenderWindow(*dialog, Scale());
    EXPECT_EQ(picture.GetWidth(), std::lround(400 * Scale()));
    EXPECT_EQ(picture.GetHeight(), std::lround(300 * Scale()));
    // Nothing of the layout moved: rectangles are toolkit units at every scale.
    EXPECT_EQ(RectOf("OkButton"), (RectF{220, 270, 80, 19}));
    EXPECT_EQ(RectOf("List"), (RectF{10, 70, 380, 180}));
}

TEST_P(ScalePictureTest, EachControlLandsInItsScaledRectangle) {
    const Bitmap picture = RenderWindow(*dialog, Scale());
    for (const char* id : {"Label", "Popup", "List", "CancelButton", "OkButton"}) {
        const RectF area = Scaled(RectOf(id), Scale());
        const auto ink =
            InkBounds(picture, area, moxui::render::Palette::Light().windowBackground, 12);
        ASSERT_TRUE(ink.has_value()) << id << " left no mark";
        // The ink starts within a device pixel of the scaled rectangle's edges.
        if (std::string(id) != "Label") {
            EXPECT_NEAR(ink->left, area.left, 1.5f) << id;
            EXPECT_NEAR(ink->top, area.top, 1.5f) << id;
            EXPECT_NEAR(ink->Right(), area.Right(), 1.5f) << id;
        }
    }
    // The default button's accent face covers its area: the scale squared times as many pixels.
    const RectF ok = Scaled(RectOf("OkButton"), Scale());
    const int accent = CountPixels(picture, ok, IsAccentLike);
    EXPECT_GT(accent, 0.75f * ok.width * ok.height);
    EXPECT_LE(accent, ok.width * ok.height + 1);
}

TEST_P(ScalePictureTest, TextGrowsWithTheScale) {
    const Bitmap one = RenderWindow(*dialog, 1.0f);
    const Bitmap scaled = RenderWindow(*dialog, Scale());
    const auto small =
        InkBounds(one, RectOf("Label"), moxui::render::Palette::Light().windowBackground);
    const auto large = InkBounds(scaled, Scaled(RectOf("Label"), Scale()),
                                 moxui::render::Palette::Light().windowBackground);
    ASSERT_TRUE(small && large);
    EXPECT_NEAR(large->width / small->width, Scale(), 0.15f * Scale());
    EXPECT_NEAR(large->height / small->height, Scale(), 0.2f * Scale());
    // Drawn at the device resolution, not enlarged: the darkest ink is as dark as at scale 1.
    EXPECT_LT(DarkestLuminance(scaled, *large), 90.0f);
}

// A one-unit frame is a whole number of device pixels of the frame's colour, with the view's
// white right inside it: nothing half-covered, which is what a blurred line would show.
TEST_P(ScalePictureTest, FramesStayCrispAtEveryScale) {
    const Bitmap picture = RenderWindow(*dialog, Scale());
    const RectF list = RectOf("List");
    const auto y = static_cast<std::int32_t>(std::lround((list.top + list.height / 2) * Scale()));
    const auto left = static_cast<std::int32_t>(std::lround(list.left * Scale()));
    const auto width = static_cast<std::int32_t>(std::max(1.0f, std::round(Scale())));
    EXPECT_TRUE(
        IsNear(picture.GetPixel(left - 1, y), moxui::render::Palette::Light().windowBackground, 4));
    for (std::int32_t x = left; x < left + width; ++x) {
        EXPECT_TRUE(IsNear(picture.GetPixel(x, y), moxui::render::Palette::Light().viewBorder, 4))
            << "frame pixel " << x << " at scale " << Scale() << " is " << std::hex
            << picture.GetPixel(x, y);
    }
    EXPECT_TRUE(IsNear(picture.GetPixel(left + width, y),
                       moxui::render::Palette::Light().viewBackground, 4))
        << "inside the frame at scale " << Scale();
    // The same along the top edge.
    const auto x = static_cast<std::int32_t>(std::lround((list.left + list.width / 2) * Scale()));
    const auto top = static_cast<std::int32_t>(std::lround(list.top * Scale()));
    EXPECT_TRUE(IsNear(picture.GetPixel(x, top), moxui::render::Palette::Light().viewBorder, 4));
    EXPECT_TRUE(IsNear(picture.GetPixel(x, top + width),
                       moxui::render::Palette::Light().viewBackground, 4));
}

// A 16-pixel icon at 1.5 is 24 device pixels: each picture pixel stays solid in its middle
// (only the edges between picture pixels blend), where plain smoothing would blur it all.
TEST_P(ScalePictureTest, IconsStaySharp) {
    std::vector<std::uint32_t> pixels(16 * 16, 0xFFFFFFFF);
    for (int i = 0; i < 16; ++i) {
        pixels[static_cast<std::size_t>(i) * 16 + 8] = 0xFF000000;  // a black column at x = 8
    }
    const moxui::pictor::PixelImage icon(16, 16, pixels);
    Bitmap bitmap(static_cast<std::int32_t>(std::lround(32 * Scale())),
                  static_cast<std::int32_t>(std::lround(32 * Scale())), 0xFFFFFFFF);
    {
        moxui::render::Canvas canvas(bitmap, Scale());
        canvas.DrawImage(icon, {8, 8, 16, 16});
    }
    const auto y = static_cast<std::int32_t>(std::lround(16 * Scale()));
    // The column's centre is 16.5 units in: solid black there at every scale.
    const auto centre = static_cast<std::int32_t>(std::floor(16.5f * Scale()));
    EXPECT_LT(Luminance(bitmap.GetPixel(centre, y)), 60.0f)
        << std::hex << bitmap.GetPixel(centre, y);
    // One unit either side is white again.
    EXPECT_GT(Luminance(bitmap.GetPixel(static_cast<std::int32_t>(std::floor(15.2f * Scale())), y)),
              230.0f);
    EXPECT_GT(Luminance(bitmap.GetPixel(static_cast<std::int32_t>(std::floor(17.8f * Scale())), y)),
              230.0f);
}

TEST_P(ScalePictureTest, SnapshotWritesTheBackendsScale) {
    moxui::backend::HeadlessBackend backend(Scale());
    dialog->SetDrawSupplier(backend.GetDrawSupplier());
    EXPECT_FLOAT_EQ(moxui::render::DisplayScaleOf(*dialog), Scale());
    const std::string path = ::testing::TempDir() + "scale-snapshot.png";
    moxui::render::SnapshotToPng(*dialog, path);
    const PngSize size = ReadPngSize(path);
    EXPECT_EQ(size.width, std::lround(400 * Scale()));
    EXPECT_EQ(size.height, std::lround(300 * Scale()));
    dialog->SetDrawSupplier(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScalePictureTest, ::testing::Values(1.0f, 1.5f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return "x" + std::to_string(std::lround(info.param * 100));
                         });

TEST(DisplayScaleTest, ParsesScalesInRangeAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::optional<float> scale;
    };
    for (const Case& c : std::vector<Case>{{"1", 1.0f},
                                           {"1.5", 1.5f},
                                           {"2", 2.0f},
                                           {"0.5", 0.5f},
                                           {"4", 4.0f},
                                           {"1.25", 1.25f},
                                           {"0", std::nullopt},
                                           {"-2", std::nullopt},
                                           {"4.5", std::nullopt},
                                           {"two", std::nullopt},
                                           {"2x", std::nullopt},
                                           {"", std::nullopt},
                                           {"nan", std::nullopt},
                                           {"inf", std::nullopt}}) {
        std::string reason;
        EXPECT_EQ(DisplayScale::Parse(c.text, &reason), c.scale) << c.text;
        EXPECT_EQ(reason.empty(), c.scale.has_value()) << c.text << ": " << reason;
    }
}

TEST(DisplayScaleTest, DpiGivesQuarterStepsInRange) {
    EXPECT_EQ(DisplayScale::FromDpi(96), 1.0f);
    EXPECT_EQ(DisplayScale::FromDpi(97), 1.0f);
    EXPECT_EQ(DisplayScale::FromDpi(120), 1.25f);
    EXPECT_EQ(DisplayScale::FromDpi(144), 1.5f);
    EXPECT_EQ(DisplayScale::FromDpi(192), 2.0f);
    EXPECT_EQ(DisplayScale::FromDpi(2000), DisplayScale::kMaximum);
    EXPECT_EQ(DisplayScale::FromDpi(0), std::nullopt);
    EXPECT_EQ(DisplayScale::FromDpi(-96), std::nullopt);
}

TEST(DisplayScaleTest, RequestedBeatsEnvironmentBeatsDisplay) {
    {
        testsupport::ScopedEnvironmentVariable environment(DisplayScale::kEnvironmentVariable,
                                                           "1.5");
        EXPECT_EQ(DisplayScale::Resolve(2.0f, 1.25f), 2.0f);
        EXPECT_EQ(DisplayScale::Resolve(std::nullopt, 1.25f), 1.5f);
    }
    {
        testsupport::ScopedEnvironmentVariable environment(DisplayScale::kEnvironmentVariable, "");
        EXPECT_EQ(DisplayScale::Resolve(std::nullopt, 1.25f), 1.25f);
        EXPECT_EQ(DisplayScale::Resolve(std::nullopt), 1.0f);
    }
    {
        // A broken setting is passed over, not fatal.
        testsupport::ScopedEnvironmentVariable environment(DisplayScale::kEnvironmentVariable,
                                                           "huge");
        EXPECT_EQ(DisplayScale::Resolve(std::nullopt, 2.0f), 2.0f);
    }
}

TEST(DisplayScaleTest, HeadlessBackendRefusesAScaleOutOfRange) {
    EXPECT_THROW(moxui::backend::HeadlessBackend(0.0f), moxcore::utility::Error);
    EXPECT_THROW(moxui::backend::HeadlessBackend(9.0f), moxcore::utility::Error);
    EXPECT_FLOAT_EQ(moxui::backend::HeadlessBackend(1.5f).GetDrawSupplier()->GetDisplayScale(),
                    1.5f);
}

}  // namespace
}  // namespace render_test
