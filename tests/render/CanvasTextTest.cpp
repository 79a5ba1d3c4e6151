// Text fitting and drawing on the canvas, and the bitmap it draws into.
#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/intrusive_ptr.hpp>
#include <filesystem>
#include <fstream>

#include "PictureCheck.h"
#include "moxcore/utility/Error.h"
#include "moxui/pictor/PixelImage.h"
#include "moxui/render/Canvas.h"

namespace render_test {
namespace {

using moxui::render::Canvas;
using moxui::render::HorizontalAlignment;
using moxui::render::TextStyle;
using moxui::render::TextTruncation;

// Checks how a canvas shortens, measures and draws text, how it scales an image, and how a bitmap
// guards its bounds and writes itself as a PNG. The fixture pairs a white bitmap with a canvas
// that draws into it, so whatever a drawing call leaves behind can be read back as pixels that are
// no longer white. Box widths are mostly taken from MeasureText on the same canvas, which spares
// those cases from relying on one font's metrics. Where several pictures are compared, each gets a
// bitmap of its own.
constexpr Color kWhite = 0xFFFFFFFF;
const std::u16string kEllipsis = u"\u2026";

// The size check has to come first: with a text shorter than the ending, the subtraction would
// wrap round to a huge offset and compare would throw.
bool EndsWith(const std::u16string& text, const std::u16string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// No size check is needed here, because compare stops at the text's end: "ab" against "abc"
// compares two units with three and comes out unequal.
bool StartsWith(const std::u16string& text, const std::u16string& start) {
    return text.compare(0, start.size(), start) == 0;
}

class CanvasTextTest : public ::testing::Test {
protected:
    TextStyle Style(TextTruncation truncation) const {
        TextStyle style;
        style.truncation = truncation;
        return style;
    }
    // Measures in the default style unless given another, so results fitted under different
    // truncation modes are compared on one scale.
    float Width(const std::u16string& text, const TextStyle& style = {}) const {
        return canvas.MeasureText(text, style).x;
    }

    // The bitmap must be declared before the canvas: members are built in this order, and the
    // canvas is constructed from the bitmap.
    Bitmap bitmap{300, 60, kWhite};
    Canvas canvas{bitmap};
};

TEST_F(CanvasTextTest, TextThatFitsComesBackWholeInEveryMode) {
    const std::u16string text = u"Project:";
    for (TextTruncation mode : {TextTruncation::kNone, TextTruncation::kEnd,
                                TextTruncation::kEndEllipsis, TextTruncation::kPathEllipsis}) {
        // The extra unit of width keeps a rounding difference from making a text that just fits
        // count as too wide.
        EXPECT_EQ(canvas.FitText(text, Width(text) + 1, Style(mode)), text);
    }
}

// No text is laid out past the canvas's bound: a longer one is cut there, at a character's
// start, and ends in an ellipsis; DrawText still records it whole for the tooltip. A name of a
// letter and 100,000 combining marks is the case this is for: laid out whole, one repaint took
// most of a minute.
TEST_F(CanvasTextTest, ALongTextIsLaidOutOnlyUpToTheBound) {
    constexpr std::size_t kMost = Canvas::kMostLaidOutUnits;
    struct Case {
        std::u16string text;
        bool wrapped;
        std::u16string expected;
    };
    // The longest unwrapped text that comes back whole. One more unit and the result is these
    // kMost units followed by an ellipsis.
    const std::u16string exact(kMost, u'x');
    // With kMost - 1 letters and a pair of two units, a cut at kMost would fall between the
    // halves. The whole pair has to go, which leaves kMost - 1 letters and the ellipsis.
    std::u16string pairAtCut(kMost - 1, u'x');
    pairAtCut += u"\U0001F3AC";  // a surrogate pair across the bound
    const Case cases[] = {
        {u"Shot", false, u"Shot"},
        {exact, false, exact},
        {exact + u"y", false, exact + kEllipsis},
        {pairAtCut, false, pairAtCut.substr(0, kMost - 1) + kEllipsis},
        {exact + u"y", true, exact + u"y"},
        {std::u16string(Canvas::kMostLaidOutUnitsWrapped + 5, u'w'), true,
         std::u16string(Canvas::kMostLaidOutUnitsWrapped, u'w') + kEllipsis},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Canvas::BoundedText(c.text, c.wrapped), c.expected) << c.text.size();
    }

    std::u16string marks = u"a";
    marks.append(100'000, u'\u0301');
    const TextStyle style = Style(TextTruncation::kEndEllipsis);
    const std::u16string shown = canvas.DrawText(marks, {0, 0, 280, 40}, style);
    // At most kMost units of the text, plus one for the ellipsis put after them.
    EXPECT_LE(shown.size(), kMost + 1);
    EXPECT_TRUE(EndsWith(shown, kEllipsis));
    // Exactly one record is expected because DrawText has run once on this test's own canvas.
    ASSERT_EQ(canvas.GetShortenedTexts().size(), 1u);
    EXPECT_EQ(canvas.GetShortenedTexts()[0].text, marks) << "the tooltip keeps the whole text";
    EXPECT_LE(canvas.FitText(marks, 280, style).size(), kMost + 1);
    EXPECT_EQ(canvas.MeasureText(marks, style).x,
              canvas.MeasureText(Canvas::BoundedText(marks), style).x);
}

TEST_F(CanvasTextTest, EachModeShortensATooWideTextAsItSays) {
    const std::u16string text = u"Serveur Tessel pour les compositions";
    const float width = Width(text) / 2;
    struct Case {
        TextTruncation mode;
        bool shortened;
        bool ellipsis;
    };
    // The text holds no slash, so the path mode has no file name to keep and is expected to cut at
    // the end just as kEndEllipsis does.
    for (const Case& c :
         {Case{TextTruncation::kNone, false, false}, Case{TextTruncation::kEnd, true, false},
          Case{TextTruncation::kEndEllipsis, true, true},
          Case{TextTruncation::kPathEllipsis, true, true}}) {
        const std::u16string fitted = canvas.FitText(text, width, Style(c.mode));
        SCOPED_TRACE(static_cast<int>(c.mode));
        if (!c.shortened) {
            EXPECT_EQ(fitted, text);
            continue;
        }
        EXPECT_LE(Width(fitted), width);
        // Without a lower limit, a lone ellipsis or an empty text would pass the width check
        // above.
        EXPECT_GT(Width(fitted), width * 0.6f) << "shortened far more than needed";
        EXPECT_EQ(EndsWith(fitted, kEllipsis), c.ellipsis);
        // The ellipsis is a single UTF-16 unit, so dropping one unit leaves just what was kept of
        // the text.
        const std::u16string kept = c.ellipsis ? fitted.substr(0, fitted.size() - 1) : fitted;
        EXPECT_TRUE(StartsWith(text, kept)) << "the start of the text must stay";
    }
}

TEST_F(CanvasTextTest, PathEllipsisKeepsTheFileNameAndTheStart) {
    const std::u16string path = u"/home/editor/projects/2024/client/Winter Campaign.kinemoproj";
    // The box is measured from a shortened path: room for the first seven characters, the ellipsis
    // and the whole file name, but not for the folders between.
    const float width = Width(u"/home/e\u2026/Winter Campaign.kinemoproj") + 2;
    const std::u16string fitted = canvas.FitText(path, width, Style(TextTruncation::kPathEllipsis));
    EXPECT_TRUE(EndsWith(fitted, u"\u2026/Winter Campaign.kinemoproj")) << "file name lost";
    EXPECT_TRUE(StartsWith(fitted, u"/home")) << "root lost";
    EXPECT_LE(Width(fitted), width);
}

TEST_F(CanvasTextTest, ABoxTooNarrowForAnEllipsisShowsNothing) {
    const std::u16string text = u"Composition";
    EXPECT_EQ(canvas.FitText(text, 2, Style(TextTruncation::kEndEllipsis)), u"");
    EXPECT_EQ(canvas.FitText(text, 2, Style(TextTruncation::kEnd)), u"");
    EXPECT_EQ(canvas.DrawText(text, {0, 0, 2, 19}, Style(TextTruncation::kEndEllipsis)), u"");
    // An empty result must also mean an untouched bitmap, with no sliver of a clipped glyph.
    EXPECT_EQ(CountPixels(bitmap, {0, 0, 300, 60}, [](Color c) { return c != kWhite; }), 0);
}

TEST_F(CanvasTextTest, CutsNeverSplitACharacterBeyondTheBasicPlane) {
    // Each emoji is one character of two UTF-16 units; a cut between the units would leave a
    // broken surrogate behind.
    const std::u16string text = u"\U0001F3AC\U0001F3AC\U0001F3AC\U0001F3AC\U0001F3AC\U0001F3AC";
    // Six equal characters at 0.6 of their width leave room for 3.6 of them, so three whole ones,
    // or six units, can stay. A cut inside the fourth would give seven, an odd count.
    const std::u16string fitted =
        canvas.FitText(text, Width(text) * 0.6f, Style(TextTruncation::kEnd));
    // An empty text would pass both checks below without showing anything about the cut.
    ASSERT_FALSE(fitted.empty());
    EXPECT_EQ(fitted.size() % 2, 0u);
    EXPECT_TRUE(StartsWith(text, fitted));
}

TEST_F(CanvasTextTest, DrawnTextStaysInItsBoxAndFollowsItsAlignment) {
    const RectF box{20, 10, 200, 19};
    float previousCentre = -1;
    for (HorizontalAlignment align :
         {HorizontalAlignment::kLeft, HorizontalAlignment::kCenter, HorizontalAlignment::kRight}) {
        // Each alignment needs a clean bitmap, or the ink of the passes before would widen the
        // bounds and shift the centre.
        Bitmap picture(300, 60, kWhite);
        Canvas c(picture);
        TextStyle style;
        style.horizontal = align;
        c.DrawText(u"Source:", box, style);
        const std::optional<RectF> ink = InkBounds(picture, {0, 0, 300, 60}, kWhite);
        ASSERT_TRUE(ink);
        EXPECT_GE(ink->left, box.left);
        EXPECT_LE(ink->Right(), box.Right());
        EXPECT_GE(ink->top, box.top);
        EXPECT_LE(ink->Bottom(), box.Bottom());
        const float centre = InkCentreX(picture, box, kWhite);
        // The centres must move right by more than 40 each time, which also fixes the order of the
        // alignments in the loop. For the first one, the start value of -1 asks for a centre
        // beyond 39.
        EXPECT_GT(centre, previousCentre + 40) << "alignment " << static_cast<int>(align);
        previousCentre = centre;
    }
}

TEST_F(CanvasTextTest, MultiLineTextWrapsWithinItsWidth) {
    TextStyle style;
    style.multiLine = true;
    const std::u16string text = u"The project could not be opened because its server is gone.";
    const moxcore::geom::PointF one = canvas.MeasureText(text, style);
    const moxcore::geom::PointF wrapped = canvas.MeasureText(text, style, 120);
    EXPECT_LE(wrapped.x, 120);
    EXPECT_GE(wrapped.y, one.y * 3) << "expected several lines";
    canvas.DrawText(text, {10, 2, 120, 56}, style);
    const std::optional<RectF> ink = InkBounds(bitmap, {0, 0, 300, 60}, kWhite);
    ASSERT_TRUE(ink);
    // The box starts at 10 and is 120 wide, so its right edge is at 130.
    EXPECT_LE(ink->Right(), 130);
}

TEST_F(CanvasTextTest, ImagesAreScaledIntoTheirRectangleWithTheirColours) {
    std::vector<std::uint32_t> pixels(4 * 4, 0xFFD02020);
    pixels[0] = 0x00000000;  // a transparent corner stays the background
    boost::intrusive_ptr<moxui::pictor::PixelImage> image(
        new moxui::pictor::PixelImage(4, 4, std::move(pixels)));
    canvas.DrawImage(*image, {100, 20, 16, 16});
    // Each source pixel covers 4 by 4 on the canvas, so starting at 104, 24 skips the transparent
    // corner. That leaves 12 by 12, or 144 pixels, of which more than 130 must be red; the rest is
    // slack for blending at the edges.
    EXPECT_GT(CountNear(bitmap, {104, 24, 12, 12}, 0xFFD02020, 8), 130);
    EXPECT_TRUE(IsNear(bitmap.GetPixel(100, 20), kWhite, 8));
    EXPECT_EQ(CountPixels(bitmap, {0, 0, 99, 60}, [](Color c) { return c != kWhite; }), 0);
    // An image known only by its resource name has no pixels to draw.
    boost::intrusive_ptr<moxui::pictor::PixelImage> named(
        new moxui::pictor::PixelImage("UIShell_Folder", 16, 16));
    canvas.DrawImage(*named, {200, 20, 16, 16});
    EXPECT_EQ(CountPixels(bitmap, {200, 20, 16, 16}, [](Color c) { return c != kWhite; }), 0);
}

TEST(BitmapTest, RejectsSizesAndPointsItCannotHold) {
    EXPECT_THROW(Bitmap(-1, 10), moxcore::utility::Error);
    EXPECT_THROW(Bitmap(10, Bitmap::kMaxSide + 1), moxcore::utility::Error);
    Bitmap bitmap(3, 2, 0xFF102030);
    EXPECT_EQ(bitmap.GetPixel(2, 1), 0xFF102030u);
    // Coordinates count from zero, so x = 3 is the first column outside a width of 3.
    EXPECT_THROW(bitmap.GetPixel(3, 0), moxcore::utility::Error);
    EXPECT_THROW(bitmap.GetPixel(0, -1), moxcore::utility::Error);
}

TEST(BitmapTest, WritesAPngOfItsSizeAndNamesAPathItCannotWrite) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("render-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "picture.png";
    Bitmap(37, 21, 0xFFECECEC).WritePng(file.string());
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The height ends at byte 23, so anything shorter would make the reads below run past the end.
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    const auto be32 = [&](std::size_t at) {
        // Char may be signed, and a byte above 127 would then spread its sign over the higher
        // bits. The bytes 0, 0, 0, 37 give 37.
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) |
               static_cast<unsigned char>(bytes[at + 3]);
    };
    EXPECT_EQ(be32(16), 37);  // IHDR width and height
    EXPECT_EQ(be32(20), 21);

    const std::string missing = (dir / "no-such-folder" / "picture.png").string();
    try {
        Bitmap(4, 4).WritePng(missing);
        // Reached only if no error was thrown; without it a silent success would pass the test.
        ADD_FAILURE() << "writing into a missing folder succeeded";
    } catch (const moxcore::utility::Error& error) {
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
    }
    EXPECT_THROW(Bitmap(0, 0).WritePng((dir / "empty.png").string()), moxcore::utility::Error);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace render_test
