// Text in a script or symbol the interface font lacks is drawn from a fallback font: an emoji in
// a file name shows as its picture, not as the empty box of a missing glyph.
#include <gtest/gtest.h>

#include "PictureCheck.h"
#include "moxui/render/Canvas.h"

namespace render_test {
namespace {

using moxui::render::Canvas;
using moxui::render::TextStyle;
using moxui::render::TextTruncation;

constexpr Color kWhite = 0xFFFFFFFF;

// Strongly red pixels: the red apple's colour, which no missing-glyph box (drawn in the text's
// own dark colour) can have.
bool IsRed(Color c) {
    using namespace moxui::render;
    return RedOf(c) > 150 && RedOf(c) > GreenOf(c) + 80 && RedOf(c) > BlueOf(c) + 80;
}

class FontFallbackTest : public ::testing::TestWithParam<float> {
protected:
    // Draws `text` as a file row draws it and returns the part of the picture between the
    // widths of `before` and `before` + the glyph, in device pixels.
    RectF GlyphArea(const std::u16string& before, const std::u16string& glyph) const {
        const float left = canvas.MeasureText(before, Style()).x;
        const float right = canvas.MeasureText(before + glyph, Style()).x;
        return {left * GetParam(), 0, (right - left) * GetParam(), 30 * GetParam()};
    }
    static TextStyle Style() {
        TextStyle style;
        style.truncation = TextTruncation::kFileNameEllipsis;
        return style;
    }
    void Draw(const std::u16string& text) {
        EXPECT_EQ(canvas.DrawText(text, {0, 0, 400, 30}, Style()), text);
    }

    Bitmap bitmap{static_cast<std::int32_t>(400 * GetParam()),
                  static_cast<std::int32_t>(30 * GetParam()), kWhite};
    Canvas canvas{bitmap, GetParam()};
};

TEST_P(FontFallbackTest, AnEmojiInAFileNameIsDrawnAsItsPicture) {
    const std::u16string apple = u"\U0001F34E";
    Draw(u"Edit " + apple + u" final.vireoproj");
    const RectF area = GlyphArea(u"Edit ", apple);
    ASSERT_GT(area.width, 4 * GetParam()) << "the emoji takes no room: no font has it";
    const int red = CountPixels(bitmap, area, IsRed);
    EXPECT_GT(red, static_cast<int>(15 * GetParam() * GetParam()))
        << "the apple is not drawn in its colours: a fallback font with emoji is missing "
           "(install fonts-noto-color-emoji)";
    // Nothing red anywhere else: the rest of the name is plain text.
    EXPECT_EQ(CountPixels(bitmap, {0, 0, area.left, area.height}, IsRed), 0);
}

TEST_P(FontFallbackTest, AMissingGlyphIsNotMistakenForAPicture) {
    // A private-use character no font covers: the box of a missing glyph, in the text colour.
    const std::u16string unknown = u"\uE000";
    Draw(u"Edit " + unknown + u" final.vireoproj");
    EXPECT_EQ(CountPixels(bitmap, GlyphArea(u"Edit ", unknown), IsRed), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, FontFallbackTest, ::testing::Values(1.0f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return "x" + std::to_string(std::lround(info.param * 100));
                         });

}  // namespace
}  // namespace render_test
