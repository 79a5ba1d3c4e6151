// Painting only what changed: a hover, a press or a focus change damages only the controls it
// concerns, and painting that region again into the last picture gives, pixel for pixel, what
// painting the whole window gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "TreeSupport.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/render/Renderer.h"
#include "moxui/render/WindowFrame.h"
#include "moxui/ui/Event.h"

namespace {

using moxcore::geom::PointF;
using moxcore::geom::RectF;
using moxui::render::Bitmap;
using moxui::render::RenderWindow;

// Drives a dialog holding a tree and two buttons through pointer, press and focus changes, and
// compares each partial repaint with a full picture of the same state. The fixture builds the
// dialog anew for each test, and a headless driver sends it the mouse events. Both tests depend on
// one order: paint, empty the damage with UI_TakeDamage, make the change, take the damage again,
// then repaint that region over the earlier picture. The damage and the list of shortened texts
// are held by the window, so an extra call between these steps alters what a later one sees.
class RegionRepaintTest : public ::testing::Test {
protected:
    RegionRepaintTest() {
        vell::hierarchyview::HierarchyEntryBase::Ptr root(new render_test::PaintEntry("root"));
        for (const char* name : {"Edit 1", "Edit 2", "Edit 3"}) {
            root->AddChild(new render_test::PaintEntry(name));
        }
        tree = &render_test::InstallTree(*window.platform, root);
        // A text too long for its button: its window keeps it for a tooltip.
        AddButton(first, u"Cancel every import there is", {290, 240, 80, 19});
        // The buttons span 240 to 259 and 270 to 289 down the window, so they never overlap, and a
        // change on one leaves the other's pixels to be checked as untouched.
        AddButton(second, u"OK", {290, 270, 80, 19});
    }
    void AddButton(boost::intrusive_ptr<moxui::controls::UI_TextButton>& button,
                   const std::u16string& text, const RectF& rect) {
        button->SetText(text);
        button->UI_SetLocalRectF(rect);
        button->SetWantsFocus(true);
        window.dialog->AddChild(button);
    }
    static PointF Centre(const moxui::ui::UI_Node& node) {
        const RectF r = node.UI_GetWindowRectF();
        return {r.left + r.width / 2, r.top + r.height / 2};
    }

    render_test::TreeWindow window;
    render_test::PaintTree* tree = nullptr;
    boost::intrusive_ptr<moxui::controls::UI_TextButton> first{new moxui::controls::UI_TextButton};
    boost::intrusive_ptr<moxui::controls::UI_TextButton> second{new moxui::controls::UI_TextButton};
    // Members are initialised in declaration order, so the driver has to stay below the window
    // whose dialog it is given.
    moxui::backend::HeadlessDriver driver{*window.dialog};
};

// Compares whole pixel values, so one step in one channel counts as much as a quite different
// colour; zero means the pictures are identical.
std::size_t CountDifferent(const Bitmap& a, const Bitmap& b) {
    EXPECT_EQ(a.GetWidth(), b.GetWidth());
    EXPECT_EQ(a.GetHeight(), b.GetHeight());
    std::size_t different = 0;
    // The cast comes before the multiplication so that the product is worked out as a size_t.
    const std::size_t count = static_cast<std::size_t>(a.GetWidth()) * a.GetHeight();
    for (std::size_t i = 0; i < count; ++i) {
        different += a.GetData()[i] != b.GetData()[i] ? 1 : 0;
    }
    return different;
}

using Texts = std::vector<std::tuple<float, float, float, float, std::u16string>>;

// Tuples bring the equality and ordering that the comparison and the sort need. Sorting makes the
// result independent of the order in which the window lists its texts.
Texts Shortened(const moxui::ui::OS_Window& window) {
    Texts texts;
    for (const auto& text : window.UI_GetShortenedTexts()) {
        texts.emplace_back(text.rect.left, text.rect.top, text.rect.width, text.rect.height,
                           text.text);
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

struct Change {
    std::string name;
    // Readies the window (pointer and focus where the change starts), then makes the change.
    std::function<void()> before;
    // Runs between two UI_TakeDamage calls, so the region taken afterwards belongs to this step
    // alone.
    std::function<void()> change;
};

TEST_F(RegionRepaintTest, ARegionPaintedAgainMatchesAWholeNewPictureAndIsSmall) {
    const RectF row = tree->GetGeometry().RowRect(1);
    const RectF view = window.scroll->UI_GetWindowRectF();
    const PointF overRow{view.left + 40, view.top + row.top + row.height / 2};
    const auto nothing = [] {};
    const Change changes[] = {
        {"the pointer comes over a button", nothing,
         [&] { driver.MouseMove(Centre(*first), false); }},
        {"the pointer goes from one button to the other",
         [&] { driver.MouseMove(Centre(*first), false); },
         [&] { driver.MouseMove(Centre(*second), false); }},
        {"the pointer comes over a row of the tree", nothing,
         [&] { driver.MouseMove(overRow, false); }},
        {"a button is pressed", [&] { driver.MouseMove(Centre(*second), false); },
         [&] { driver.MouseDown(Centre(*second)); }},
        {"the focus goes from one button to the other",
         [&] { window.dialog->UI_SetFocus(first.get()); },
         [&] { window.dialog->UI_SetFocus(second.get()); }},
        {"the tree takes the focus: its ring goes round its scroll view", nothing,
         [&] { window.dialog->UI_SetFocus(window.platform.get()); }},
    };
    // At 1.5 a button's edge can fall inside a device pixel: top 240 gives 360, but height 19
    // gives 28.5, so the bottom lies at 388.5.
    for (const float scale : {1.0f, 1.5f, 2.0f}) {
        for (const Change& c : changes) {
            SCOPED_TRACE(c.name + " at scale " + std::to_string(scale));
            // Each case from the same start: no hover, no focus, nothing pressed.
            window.dialog->UI_DispatchMouseUp({});
            window.dialog->UI_DispatchMouseLeft();
            window.dialog->UI_SetFocus(nullptr);
            c.before();
            Bitmap frame = RenderWindow(*window.dialog, scale);
            // Drops the damage left by the reset and by before(); otherwise it would be added to
            // the change's own region.
            window.dialog->UI_TakeDamage();
            // A copy, because the repaint below writes into frame itself.
            const Bitmap unchanged = frame;
            c.change();
            const auto damage = window.dialog->UI_TakeDamage();
            ASSERT_TRUE(damage.has_value()) << "the change damaged nothing";
            const moxcore::geom::Rect32 painted =
                moxui::render::RepaintWindowRegion(*window.dialog, frame, scale, *damage);
            // Read before the full paint that follows, since the same list is read again after it
            // for comparison.
            const Texts regionTexts = Shortened(*window.dialog);
            const Bitmap whole = RenderWindow(*window.dialog, scale);
            // Without a visible change, the equality checked next would prove nothing about the
            // repaint.
            EXPECT_GT(CountDifferent(unchanged, whole), 0u) << "the change shows nothing";
            EXPECT_EQ(CountDifferent(frame, whole), 0u);
            EXPECT_EQ(regionTexts, Shortened(*window.dialog));
            EXPECT_FALSE(regionTexts.empty());
            // A control's worth, not the window's.
            const double share = double(painted.width) * painted.height /
                                 (double(whole.GetWidth()) * whole.GetHeight());
            EXPECT_GT(share, 0.0);
            // One button is 80 x 19 = 1520 of 120000 pixels at scale 1, about 1.3%; a box round
            // both is 80 x 49 = 3920, about 3.3%.
            EXPECT_LT(share, 0.5) << painted.width << " x " << painted.height;
        }
    }
}

// The frame a window backend keeps: whole at first and at a new size or scale, the damaged
// part only after; the area counted is what was painted.
TEST_F(RegionRepaintTest, AKeptFramePaintsWholeOnlyWhenItMustAndCountsItsArea) {
    moxui::render::WindowFrame kept;
    // Reaches far beyond the window, so the area expected next also shows that only pixels inside
    // the picture are counted.
    const RectF everything{0, 0, 1e9f, 1e9f};
    kept.Paint(*window.dialog, 1.0f, everything);
    EXPECT_EQ(kept.GetPaintedArea(), 400u * 300u);
    window.dialog->UI_TakeDamage();
    driver.MouseMove(Centre(*first), false);
    const auto damage = window.dialog->UI_TakeDamage();
    ASSERT_TRUE(damage.has_value());
    const Bitmap& frame = kept.Paint(*window.dialog, 1.0f, *damage);
    EXPECT_EQ(CountDifferent(frame, RenderWindow(*window.dialog)), 0u);
    const moxcore::geom::Rect32 button{290, 240, 80, 19};
    EXPECT_EQ(kept.GetLastPainted().left, button.left);
    EXPECT_EQ(kept.GetLastPainted().width, button.width);
    // The area adds up over the paints: 120000 for the first and 1520 for the button make 121520.
    EXPECT_EQ(kept.GetPaintedArea(), 400u * 300u + 80u * 19u);
    // A new scale paints the whole picture at its new size.
    EXPECT_EQ(kept.Paint(*window.dialog, 2.0f, *damage).GetWidth(), 800);
    // The same small region is passed, yet the new scale adds all 480000 pixels, giving 601520.
    EXPECT_EQ(kept.GetPaintedArea(), 400u * 300u + 80u * 19u + 800u * 600u);
}

}  // namespace
