// Hover looks: the row under the pointer and a button under it look lit, and only while the
// pointer is there.
#include <gtest/gtest.h>

#include "PictureCheck.h"
#include "TreeSupport.h"
#include "moxcore/utility/UnicodeString.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/render/Palette.h"
#include "moxui/render/Renderer.h"
#include "moxui/render/Theme.h"
#include "vell/hierarchyview/HierarchyGeometry.h"

namespace {

using moxcore::geom::PointF;
using moxcore::geom::RectF;
using moxui::render::RenderWindow;
namespace theme = moxui::render::theme;

// Drives a dialog holding a three-row tree and one button with simulated mouse and key input, then
// judges the outcome from freshly rendered pictures and from the dialog's hover and tooltip state.
// Each test moves the pointer through the driver, and the tooltip tests also replace the dialog's
// clock, so that time passes only when they advance it and run the due timers. Rows are located
// through the tree's own geometry, so the probes follow a change of row height.
class HoverTest : public ::testing::Test {
protected:
    HoverTest() {
        vell::hierarchyview::HierarchyEntryBase::Ptr root(new render_test::PaintEntry("root"));
        for (const char* name : {"Edit 1", "Edit 2", "Edit 3"}) {
            root->AddChild(new render_test::PaintEntry(name));
        }
        tree = &render_test::InstallTree(*window.platform, root);
        button->SetID("Button");
        button->SetText(u"Cancel");
        // The tests repeat this rectangle as plain numbers, so moving the button means changing
        // their probes as well.
        button->UI_SetLocalRectF({300, 260, 80, 19});
        window.dialog->AddChild(button);
    }
    // Row `row`'s band in window coordinates, inside the scroll view's frame.
    RectF Band(std::size_t row) const {
        // RowRect is relative to the view, so the view's window position is added. The two units
        // taken off above and below keep a neighbouring row's edge out of the count. No scroll
        // offset enters the sum: the band is right only while the view is unscrolled.
        const RectF r = tree->GetGeometry().RowRect(row);
        const RectF view = window.scroll->UI_GetWindowRectF();
        return {view.left + 30, view.top + r.top + 2, 150, r.height - 4};
    }
    int Lit(const RectF& area) {
        // Every call renders the window anew, so the count reflects the hover state at that
        // moment. The tolerance of 2 is tight, to keep the hover colour apart from other pale
        // colours.
        return render_test::CountNear(RenderWindow(*window.dialog), area,
                                      moxui::render::Palette::Light().rowHover, 2);
    }

    render_test::TreeWindow window;
    render_test::PaintTree* tree = nullptr;
    boost::intrusive_ptr<moxui::controls::UI_TextButton> button{new moxui::controls::UI_TextButton};
    // Members are initialised in the order of their declaration, so the driver has to stay below
    // the window whose dialog it takes.
    moxui::backend::HeadlessDriver driver{*window.dialog};
};

TEST_F(HoverTest, TheRowUnderThePointerIsLitUntilItLeaves) {
    // The baseline: without it, a row that was lit from the start would pass the checks below.
    EXPECT_EQ(Lit(Band(1)), 0);
    const RectF band = Band(1);
    driver.MouseMove({band.left + 100, band.top + 5}, false);
    EXPECT_EQ(tree->GetHoverEntry(), tree->GetGeometry().EntryAtRow(1));
    EXPECT_GT(Lit(Band(1)), 50);
    EXPECT_EQ(Lit(Band(0)), 0);
    EXPECT_EQ(Lit(Band(2)), 0);
    // Below the last row nothing is lit; leaving the window clears it too.
    driver.MouseMove({band.left + 100, band.top + 120}, false);
    EXPECT_EQ(tree->GetHoverEntry(), nullptr);
    // The pointer goes back onto the row first, so that leaving the window has a hover to clear.
    driver.MouseMove({band.left + 100, band.top + 5}, false);
    window.dialog->UI_DispatchMouseLeft();
    EXPECT_EQ(Lit(Band(1)), 0);
    // A selected row shows its selection, not the hover.
    driver.Click({band.left + 100, band.top + 5});
    // The pointer is still over the row after the click, so hover and selection both apply here
    // and the selection has to win.
    EXPECT_LT(Lit(Band(1)), 20) << "no more than the odd edge pixel of the text";
}

TEST_F(HoverTest, AButtonUnderThePointerLooksLit) {
    // Shrinking by 3 gives {303, 263, 74, 13}, whose bottom is 276. The strip measured is
    // therefore y 273 to 275, a thin band low on the face.
    const RectF face = render_test::Shrunk({300, 260, 80, 19}, 3);
    const float plain = render_test::MeanLuminance(RenderWindow(*window.dialog),
                                                   {face.left, face.Bottom() - 3, face.width, 2});
    driver.MouseMove({305, 270}, false);
    const float lit = render_test::MeanLuminance(RenderWindow(*window.dialog),
                                                 {face.left, face.Bottom() - 3, face.width, 2});
    // Only a difference is asked for, not a direction, so a theme may lighten or darken a hovered
    // button.
    EXPECT_NE(plain, lit);
    EXPECT_EQ(window.dialog->UI_GetHover(), button.get());
    // x 200 is left of the button, which starts at 300. The mean must then return to its first
    // value, which shows that no trace of the hover stays behind.
    driver.MouseMove({200, 280}, false);
    EXPECT_NEAR(render_test::MeanLuminance(RenderWindow(*window.dialog),
                                           {face.left, face.Bottom() - 3, face.width, 2}),
                plain, 0.01f);
}

TEST_F(HoverTest, ATruncatedRowNameShowsWholeInATooltipAfterTheDelay) {
    auto now = moxui::ui::TimerQueue::Clock::time_point{};
    // The lambda captures `now` by reference, so adding to the variable moves the dialog's clock
    // without any real waiting.
    window.dialog->UI_SetClock([&] { return now; });
    const std::u16string longName =
        u"A very long name of a composition that cannot fit in the list.kinemoproj";
    vell::hierarchyview::HierarchyEntryBase::Ptr root(new render_test::PaintEntry("root"));
    root->AddChild(new render_test::PaintEntry(moxcore::utility::UTF16to8(longName)));
    root->AddChild(new render_test::PaintEntry("Short"));
    root->SetNodeState(vell::hierarchyview::kNodeExpanded);
    // The replacement root is handed over through nextRoot before the rebuild. Its children then
    // take the rows from 0 on, the long name first and "Short" second.
    tree->nextRoot = root;
    tree->BuildHierarchy();
    RenderWindow(*window.dialog);  // the frame the pointer rests on
    const RectF row = Band(0);
    const PointF over{row.left + 60, row.top + 5};
    driver.MouseMove(over, false);
    // At 450 ms the tooltip must still be missing; the next step brings the total to 510 ms, when
    // it must be there. The delay may lie anywhere between the two.
    now += std::chrono::milliseconds(450);
    window.dialog->UI_RunDueTimers();
    EXPECT_FALSE(window.dialog->UI_GetTooltip()) << "too soon";
    now += std::chrono::milliseconds(60);
    window.dialog->UI_RunDueTimers();
    ASSERT_TRUE(window.dialog->UI_GetTooltip());
    // The tooltip carries the full name, not the shortened text drawn in the row.
    EXPECT_EQ(window.dialog->UI_GetTooltip()->text, longName);
    const auto picture = RenderWindow(*window.dialog);
    picture.WritePng(::testing::TempDir() + "/tooltip.png");
    EXPECT_GT(render_test::CountNear(picture, {0, 0, 400, 300},
                                     moxui::render::Palette::Light().tooltipBackground, 2),
              500);
    // Moving along the same text keeps it; a short name that fits gives none.
    driver.MouseMove({over.x + 20, over.y}, false);
    EXPECT_TRUE(window.dialog->UI_GetTooltip());
    driver.MouseMove({over.x, Band(1).top + 5}, false);
    // Checked before the clock moves or timers run: leaving the text hides the tooltip at once.
    // The second that follows shows that the short name does not start one of its own.
    EXPECT_FALSE(window.dialog->UI_GetTooltip());
    now += std::chrono::seconds(1);
    window.dialog->UI_RunDueTimers();
    EXPECT_FALSE(window.dialog->UI_GetTooltip());
    // A press hides it.
    driver.MouseMove(over, false);
    now += std::chrono::seconds(1);
    window.dialog->UI_RunDueTimers();
    ASSERT_TRUE(window.dialog->UI_GetTooltip());
    driver.Key(moxui::ui::Key::kDown);
    EXPECT_FALSE(window.dialog->UI_GetTooltip());
    EXPECT_FALSE(window.dialog->UI_GetTimers().NextDeadline()) << "nothing left to wake for";
}

// A row that tells more than its name: a path in its tooltip, its folder as a dimmed second
// part.
class PlaceEntry : public render_test::PaintEntry {
public:
    using PaintEntry::PaintEntry;
    std::u16string GetNodeTooltip() const override { return u"/home/ana/Videos"; }
    std::u16string GetNodeDetail() const override { return u"~/Old"; }
};

TEST_F(HoverTest, ARowWithATooltipOfItsOwnShowsItThoughItsNameFitsAndDimsItsDetail) {
    auto now = moxui::ui::TimerQueue::Clock::time_point{};
    window.dialog->UI_SetClock([&] { return now; });
    vell::hierarchyview::HierarchyEntryBase::Ptr root(new render_test::PaintEntry("root"));
    root->AddChild(new PlaceEntry("Videos"));
    root->AddChild(new render_test::PaintEntry("Short"));
    root->SetNodeState(vell::hierarchyview::kNodeExpanded);
    tree->nextRoot = root;
    tree->BuildHierarchy();
    // Rendered before the pointer moves, so no hover colour lies in the row to be taken for ink.
    const auto picture = RenderWindow(*window.dialog);
    // The detail, after the name: grey ink, lighter than the name's black.
    const RectF row = Band(0);
    // The name is looked for in the first 40 units of the band and the detail from 45 to 105. A
    // longer name than "Videos" would run into the second area and spoil the comparison.
    const RectF afterName{row.left + 45, row.top, 60, row.height};
    const std::optional<RectF> detail =
        render_test::InkBounds(picture, afterName, moxui::render::Palette::Light().viewBackground);
    ASSERT_TRUE(detail) << "the dimmed folder after the name";
    // The two limits work as a pair: the detail's darkest pixel stays above 60 while the name's
    // falls below 40, so the detail must be visibly paler.
    EXPECT_GT(render_test::DarkestLuminance(picture, *detail), 60.0f);
    EXPECT_LT(render_test::DarkestLuminance(picture, {row.left, row.top, 40, row.height}), 40.0f);

    driver.MouseMove({row.left + 10, row.top + 5}, false);
    now += std::chrono::seconds(1);
    window.dialog->UI_RunDueTimers();
    ASSERT_TRUE(window.dialog->UI_GetTooltip());
    EXPECT_EQ(window.dialog->UI_GetTooltip()->text, u"/home/ana/Videos");
    driver.MouseMove({row.left + 10, Band(1).top + 5}, false);
    now += std::chrono::seconds(1);
    window.dialog->UI_RunDueTimers();
    EXPECT_FALSE(window.dialog->UI_GetTooltip()) << "a plain row whose name fits has none";
}

}  // namespace
