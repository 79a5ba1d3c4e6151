// The keyboard focus ring: round every focusable control, an empty list included, with the
// contrast WCAG asks of a focus indicator (3:1 against what lies next to it).
#include <gtest/gtest.h>

#include <cmath>

#include "PictureCheck.h"
#include "TreeSupport.h"
#include "moxui/render/Palette.h"
#include "moxui/render/Renderer.h"
#include "moxui/render/Theme.h"

namespace {

using moxui::render::Bitmap;
using moxui::render::Color;
using moxui::render::RenderWindow;
namespace theme = moxui::render::theme;

// WCAG 2.2 relative luminance and contrast ratio of two opaque colours.
double Linear(unsigned channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double RelativeLuminance(Color c) {
    return 0.2126 * Linear((c >> 16) & 0xFF) + 0.7152 * Linear((c >> 8) & 0xFF) +
           0.0722 * Linear(c & 0xFF);
}
double Contrast(Color a, Color b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(FocusRingContrast, TheRingColourStandsOutOfEveryBackgroundItLiesOn) {
    EXPECT_EQ(moxui::render::Palette::Light().focusRing >> 24, 0xFFu)
        << "a translucent ring loses its contrast";
    EXPECT_GE(Contrast(moxui::render::Palette::Light().focusRing,
                       moxui::render::Palette::Light().windowBackground),
              3.0);
    EXPECT_GE(Contrast(moxui::render::Palette::Light().focusRing,
                       moxui::render::Palette::Light().viewBackground),
              3.0);
    EXPECT_NEAR(Contrast(moxui::render::Palette::Light().focusRing,
                         moxui::render::Palette::Light().windowBackground),
                4.32, 0.01);
    EXPECT_NEAR(Contrast(moxui::render::Palette::Light().focusRing,
                         moxui::render::Palette::Light().viewBackground),
                5.10, 0.01);
}

// The window of the tree picture tests, with nothing in its tree.
class EmptyListFocus : public ::testing::Test {
protected:
    EmptyListFocus() {
        render_test::InstallTree(*window.platform, new render_test::PaintEntry("root"));
    }
    render_test::TreeWindow window;
};

TEST_F(EmptyListFocus, AFocusedEmptyListShowsTheRingRoundItsView) {
    const auto view = window.scroll->UI_GetWindowRectF();
    const Bitmap before = RenderWindow(*window.dialog);
    window.dialog->UI_SetFocus(window.platform.get());
    const Bitmap after = RenderWindow(*window.dialog);
    // Two units outside each edge, mid-way along it: the ring, on the window's background.
    struct Probe {
        int x;
        int y;
        int dx;  // towards the outside of the ring
        int dy;
    } probes[] = {
        {static_cast<int>(view.left + view.width / 2), static_cast<int>(view.top) - 2, 0, -1},
        {static_cast<int>(view.left + view.width / 2), static_cast<int>(view.Bottom()) + 1, 0, 1},
        {static_cast<int>(view.left) - 2, static_cast<int>(view.top + view.height / 2), -1, 0},
        {static_cast<int>(view.Right()) + 1, static_cast<int>(view.top + view.height / 2), 1, 0},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(before.GetPixel(p.x, p.y), moxui::render::Palette::Light().windowBackground)
            << p.x << "," << p.y;
        const Color ring = after.GetPixel(p.x, p.y);
        EXPECT_EQ(ring, moxui::render::Palette::Light().focusRing) << p.x << "," << p.y;
        // Measured on the picture, against what lies just outside the ring.
        const Color outside = after.GetPixel(p.x + 2 * p.dx, p.y + 2 * p.dy);
        EXPECT_EQ(outside, moxui::render::Palette::Light().windowBackground)
            << "the ring is 2 units wide outside";
        EXPECT_GE(Contrast(ring, outside), 3.0);
    }
    after.WritePng(::testing::TempDir() + "/focused-empty-list.png");
}

}  // namespace
