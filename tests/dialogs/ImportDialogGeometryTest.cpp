// The import dialog's first placement, its two-column layout on resize and the window
// rectangle it saves and restores.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

#include "dialogs/WindowPlacement.h"
#include "moxcore/proplist/Rect32.h"
#include "moxui/backend/TaskQueue.h"
#include "support/ImportDialogFixture.h"

namespace dialogs_test {
namespace {

using moxcore::geom::Rect32;
using moxcore::geom::RectF;
using moxcore::proplist::ReadRect32;
using moxcore::proplist::WriteRect32;

// Checks where the import dialog puts its window and its two columns: at the first sizing, after a
// resize and when a saved rectangle is restored. The dialog tests make a dialog from a server
// list, size it, change the size by code or through the driver, and compare rectangles read by
// Columns or LocalRect with figures worked out by hand. DoInitialSizing has to come before a
// resize, because it gives the margins their values; one test leaves it out and shows the
// difference. The placement tests share the fixture's settings, which carry the saved rectangle
// from one dialog to the next. The last tests call the two placement functions directly, without a
// dialog.
struct ColumnFigures {
    RectF shellView;
    RectF compView;
    RectF stat1;
    RectF stat2;
    float okTop;
};

// Copies the figures as they are at the time of the call, so a snapshot does not follow a later
// resize and has to be taken again. It also stays readable after the event loop has ended, which
// the test that fills it inside Run relies on.
ColumnFigures Columns(const tesselui::TesselImportDialog& dialog) {
    return {ImportDialogTest::LocalRect(dialog, "ShellView"),
            ImportDialogTest::LocalRect(dialog, "CompView"),
            ImportDialogTest::LocalRect(dialog, "Stat1"),
            ImportDialogTest::LocalRect(dialog, "Stat2"),
            ImportDialogTest::LocalRect(dialog, "OkButton").top};
}

// The four checks are non-fatal, so one run reports every side that is off, with what naming the
// node. EXPECT_FLOAT_EQ allows for rounding in the last places, which suits column widths that
// come from a halving, such as 362.5.
void ExpectRect(const RectF& actual, const RectF& expected, const char* what) {
    EXPECT_FLOAT_EQ(actual.left, expected.left) << what;
    EXPECT_FLOAT_EQ(actual.top, expected.top) << what;
    EXPECT_FLOAT_EQ(actual.width, expected.width) << what;
    EXPECT_FLOAT_EQ(actual.height, expected.height) << what;
}

// At 595 by 452 the width left for the columns is 595 - (15 + 45 + 15) = 520, so 260 for each, and
// the right one starts at 15 + 260 + 45 = 320. The views end at 74 + 342 = 416, which leaves a gap
// of 10 above the buttons at 426.
TEST_F(ImportDialogTest, AtTheStoredSizeTheColumnsFillDownToTheButtons) {
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog = MakeDialog(servers);
    // The layout stores the views one pixel higher and two shorter than the rules make them.
    ExpectRect(LocalRect(*dialog, "ShellView"), {15, 73, 260, 340}, "stored ShellView");
    // The stored figures have to be read before this call, which moves the view's top from 73 to
    // 74 and its height from 340 to 342.
    dialog->DoInitialSizing();
    const ColumnFigures c = Columns(*dialog);
    ExpectRect(c.shellView, {15, 74, 260, 342}, "ShellView");
    ExpectRect(c.compView, {320, 74, 260, 342}, "CompView");
    ExpectRect(c.stat2, {320, 50, 260, 19}, "Stat2");
    EXPECT_FLOAT_EQ(c.okTop, 426);
}

struct ResizeCase {
    // Becomes part of the test's name through the lambda below, so it must be unique within the
    // table and free of spaces.
    const char* label;
    std::int32_t width;
    std::int32_t height;
    // (width - 75) / 2, where 75 is the two outer margins of 15 and the gap of 45: 795 gives 360
    // and 395 gives 160.
    float columnWidth;
    // height - 26, as the buttons keep their distance from the bottom edge: 652 gives 626.
    float okTop;
};

class ImportDialogResize : public ImportDialogTest,
                           public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ImportDialogResize, TheColumnsShareTheWidthAndFollowTheButtons) {
    const ResizeCase& r = GetParam();
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog = MakeDialog(servers);
    dialog->DoInitialSizing();
    // The rules apply to whatever size the window is given; a person's resize stops at the
    // window's minimum (below), so the sizes under it are set by code here.
    Rect32 rect = dialog->UI_GetGlobalStructureRect();
    rect.width = r.width;
    rect.height = r.height;
    // Setting the rectangle lays the dialog out at once: the figures are read straight after it,
    // with no event loop in between.
    dialog->UI_SetGlobalStructureRect(rect);
    const ColumnFigures c = Columns(*dialog);
    // rightMargin 15 and columnGap 45 were measured at the stored size.
    const float treeLeft = 15 + r.columnWidth + 45;
    EXPECT_FLOAT_EQ(c.okTop, r.okTop);
    ExpectRect(c.shellView, {15, 74, r.columnWidth, r.okTop - 74 - 10}, "ShellView");
    ExpectRect(c.compView, {treeLeft, 74, r.columnWidth, r.okTop - 74 - 10}, "CompView");
    // The labels keep their width of 260 whatever the columns do. Stat2 moves with the left edge
    // of the right column, even for a negative column width: at 60 wide it starts at 15 - 7.5 + 45
    // = 52.5.
    ExpectRect(c.stat2, {treeLeft, 50, 260, 19}, "Stat2");
    ExpectRect(c.stat1, {15, 50, 260, 19}, "Stat1");
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ImportDialogResize,
    ::testing::Values(ResizeCase{"Wider", 795, 452, 360, 426},
                      ResizeCase{"WiderAndTaller", 795, 652, 360, 626},
                      ResizeCase{"Narrower", 395, 452, 160, 426},
                      // No minimum: at 75 the columns have no width, below it a negative one.
                      ResizeCase{"NoWidthLeft", 75, 452, 0, 426},
                      ResizeCase{"NegativeWidth", 60, 452, -7.5f, 426}),
    [](const auto& info) { return std::string(info.param.label); });

// --- The window's minimum size --------------------------------------------------------------

struct MinimumCase {
    const char* label;
    bool select;  // the select dialog, else the import dialog
    // Cuts the list to one server, which lifts the labels and views by 44 and so lowers the
    // minimum height from 200 to 156.
    bool oneServer;
    Rect32 minimum;  // x, y unused
};

class DialogMinimumSize : public ImportDialogTest,
                          public ::testing::WithParamInterface<MinimumCase> {
protected:
    // Both kinds of dialog come back already sized, so the test asks for the minimum after the
    // margins have their values.
    DialogPtr Make(tesselui::ServerList& servers) {
        DialogPtr dialog = GetParam().select
                               ? MakeSelectDialog(servers, FilePath("Trailer.kinemoproj"))
                               : MakeDialog(servers);
        dialog->DoInitialSizing();
        return dialog;
    }
};

// At its minimum nothing is clipped or overlapping: both buttons whole inside the window and
// apart, the popup whole, each view wide and tall enough to use and clear of the buttons.
TEST_P(DialogMinimumSize, AtTheMinimumEverythingIsWholeAndAPersonCannotGoBelowIt) {
    tesselui::ServerList all = BuiltInServers();
    tesselui::ServerList servers = GetParam().oneServer ? tesselui::ServerList{all[1]} : all;
    DialogPtr dialog = Make(servers);
    const auto minimum = dialog->UI_GetMinimumSize();
    // The import figures follow from a smallest view of 150 by 90: the width is 2 * 150 + 75 = 375
    // and the height 74 + 90 + 10 + 26 = 200. With one server the views start at 30, so the height
    // is 30 + 90 + 10 + 26 = 156.
    EXPECT_EQ(minimum.x, GetParam().minimum.width);
    EXPECT_EQ(minimum.y, GetParam().minimum.height);
    Run(*dialog, [&](ImportDialogPerson& p) {
        // 200 by 150 lies under the smallest minimum in the table, 202 by 154, so both axes are
        // held back in all three cases.
        p.driver.Resize(200, 150);
        EXPECT_EQ(dialog->UI_GetGlobalStructureRect().width, minimum.x);
        EXPECT_EQ(dialog->UI_GetGlobalStructureRect().height, minimum.y);
        const RectF window = dialog->UI_GetLocalRectF(false);
        const RectF ok = LocalRect(*dialog, "OkButton");
        const RectF cancel = LocalRect(*dialog, "CancelButton");
        for (const RectF& button : {ok, cancel}) {
            EXPECT_GE(button.left, 15.0f);
            EXPECT_LE(button.Right(), window.width);
            EXPECT_LE(button.Bottom(), window.height);
        }
        EXPECT_FALSE(ok.Intersects(cancel));
        const auto popup = dialog->GetNodeForID("ServerPopup");
        // The select layout has no such node, so the pointer is tested before the popup is asked
        // whether it shows.
        if (popup && popup->UI_IsVisible()) {
            EXPECT_LE(popup->UI_GetLocalRectF(true).Right(), window.width);
        }
        for (const char* id : {"ShellView", "CompView"}) {
            const auto view = dialog->GetNodeForID(id);
            // The size limits are for a view a person can see; a hidden one is passed over rather
            // than measured.
            if (!view->UI_IsVisible()) {
                continue;
            }
            const RectF r = view->UI_GetLocalRectF(true);
            EXPECT_GE(r.width, 150.0f) << id;
            EXPECT_GE(r.height, 90.0f) << id;
            EXPECT_LE(r.Right(), window.width) << id;
            EXPECT_LE(r.Bottom(), ok.top) << id;
        }
        // One pixel narrower or lower is refused as well.
        p.driver.Resize(minimum.x - 1, minimum.y + 50);
        EXPECT_EQ(dialog->UI_GetGlobalStructureRect().width, minimum.x);
        // The axes are held separately: the width goes back to the minimum while the greater
        // height is accepted. For the Import case, 374 by 250 ends as 375 by 250.
        EXPECT_EQ(dialog->UI_GetGlobalStructureRect().height, minimum.y + 50);
        p.driver.ClickNode("CancelButton");
    });
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogMinimumSize,
                         ::testing::Values(MinimumCase{"Import", false, false, {0, 0, 375, 200}},
                                           MinimumCase{
                                               "ImportOneServer", false, true, {0, 0, 375, 156}},
                                           MinimumCase{"Select", true, false, {0, 0, 202, 154}}),
                         [](const auto& info) { return std::string(info.param.label); });

// A width of 395 is above the minimum of 375, so a person's resize gives the same columns as the
// Narrower case set by code: (395 - 75) / 2 = 160 wide, with the right one at 15 + 160 + 45 = 220.
TEST_F(ImportDialogTest, AboveTheMinimumAResizeLaysOutAsAnyOther) {
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog = MakeDialog(servers);
    dialog->DoInitialSizing();
    Run(*dialog, [&](ImportDialogPerson& p) {
        p.driver.Resize(395, 452);
        EXPECT_EQ(dialog->UI_GetGlobalStructureRect().width, 395);
        ExpectRect(LocalRect(*dialog, "CompView"), {220, 74, 160, 342}, "CompView");
        p.driver.ClickNode("CancelButton");
    });
}

// The labels go from 50 to 6 and the views from 74 to 30, both up by 44. The buttons stay at 426,
// so the views gain those 44 in height: 426 - 30 - 10 = 386, where the full list gives 342.
TEST_F(ImportDialogTest, WithOneServerTheViewsStartUnderTheLiftedLabels) {
    tesselui::ServerList all = BuiltInServers();
    tesselui::ServerList servers{all[1]};
    DialogPtr dialog = MakeDialog(servers);
    dialog->DoInitialSizing();
    const ColumnFigures c = Columns(*dialog);
    ExpectRect(c.shellView, {15, 30, 260, 386}, "ShellView");
    ExpectRect(c.compView, {320, 30, 260, 386}, "CompView");
    EXPECT_FLOAT_EQ(c.stat1.top, 6);
    EXPECT_FLOAT_EQ(c.okTop, 426);
}

// With the right margin and the gap still at zero, the right column starts directly after the left
// one, at 15 + 290 = 305. The height does not depend on them: OK's top is 552 - 26 = 526, and 526
// - 74 - 10 = 442.
TEST_F(ImportDialogTest, ALayoutBeforeInitialSizingUsesMarginsOfZero) {
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog = MakeDialog(servers);
    ColumnFigures c{};
    Run(*dialog, [&](ImportDialogPerson& p) {
        p.driver.Resize(595, 452 + 100);
        c = Columns(*dialog);
    });
    // W = (595 - (0 + 15 + 0)) / 2
    ExpectRect(c.shellView, {15, 74, 290, 442}, "ShellView");
    ExpectRect(c.compView, {305, 74, 290, 442}, "CompView");
}

// --- First placement and the saved rectangle ----------------------------------------------

struct PlacementCase {
    const char* label;
    // An offset of (-70, -18) puts the window at (-40, 12), which the clamp then turns into (0,
    // 30).
    moxcore::geom::PointF origin;  // moves the layout's (30, 30) before sizing
    // Empty leaves the key out of the settings, so the placement comes from the layout alone.
    std::optional<Rect32> saved;
    Rect32 expected;
};

class ImportDialogPlacement : public ImportDialogTest,
                              public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(ImportDialogPlacement, ClampsTheFirstPlacementAndRestoresAUsableSavedRectangle) {
    const PlacementCase& c = GetParam();
    if (c.saved) {
        // Written before the dialog is made, so the key is there whenever the dialog reads it.
        WriteRect32(Dialog::kGeometryKey, *c.saved, settings);
    }
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog = MakeDialog(servers, &settings, c.origin);
    dialog->DoInitialSizing();
    EXPECT_EQ(dialog->UI_GetGlobalStructureRect(), c.expected);
    // The columns follow a restored size through the toolkit's size change.
    EXPECT_FLOAT_EQ(LocalRect(*dialog, "CompView").width,
                    (static_cast<float>(c.expected.width) - 75) * 0.5f);
}

// A saved rectangle without a positive width and height is dropped whole, size included. One that
// misses the screen keeps its size, cut to 1920 by 1080, and opens at the layout's place, pulled
// back as far as it needs to fit: at 30 a width of 1900 would reach 1930, so it opens at 1920 -
// 1900 = 20. One that overlaps the screen keeps its position even if it then runs over the edge,
// as 10 + 1920 does. The far-corner case ends at INT32_MIN + INT32_MAX = -1, so it counts as off
// the screen.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportDialogPlacement,
    ::testing::Values(
        PlacementCase{"AsStored", {}, std::nullopt, {30, 30, 595, 452}},
        PlacementCase{"TopAndLeftClamped", {-70, -18}, std::nullopt, {0, 30, 595, 452}},
        // A saved rectangle is applied as stored, unclamped, when it overlaps the screen.
        PlacementCase{
            "SavedOffTheTopLeft", {-70, -18}, Rect32{-40, 0, 595, 452}, {-40, 0, 595, 452}},
        PlacementCase{"SavedLarger", {}, Rect32{200, 100, 800, 600}, {200, 100, 800, 600}},
        PlacementCase{
            "SavedOverlappingACorner", {}, Rect32{1900, 1000, 595, 452}, {1900, 1000, 595, 452}},
        PlacementCase{"SavedWidthZero", {-70, -18}, Rect32{200, 100, 0, 452}, {0, 30, 595, 452}},
        PlacementCase{"SavedHeightNegative", {}, Rect32{200, 100, 595, -1}, {30, 30, 595, 452}},
        // Saved on a monitor that has gone: it would open a window nobody can reach.
        PlacementCase{"SavedRightOfTheScreen", {}, Rect32{2500, 100, 595, 452}, {30, 30, 595, 452}},
        PlacementCase{
            "SavedJustTouchingTheRightEdge", {}, Rect32{1920, 100, 595, 452}, {30, 30, 595, 452}},
        PlacementCase{"SavedAboveTheScreen", {}, Rect32{100, -2000, 595, 452}, {30, 30, 595, 452}},
        // Off every screen the size a person chose stays; only the position is lost.
        PlacementCase{"OffScreenKeepsItsSize", {}, Rect32{2500, 100, 800, 600}, {30, 30, 800, 600}},
        PlacementCase{
            "OffScreenSizeCutToTheScreen", {}, Rect32{-5000, 100, 2400, 1300}, {0, 0, 1920, 1080}},
        PlacementCase{
            "OffScreenKeptOnTheScreen", {}, Rect32{2500, 100, 1900, 1060}, {20, 20, 1900, 1060}},
        // An absurd saved size: held between the dialog's minimum and the screen, never wrapped.
        PlacementCase{"SavedHuge", {}, Rect32{0, 0, INT32_MAX, INT32_MAX}, {0, 0, 1920, 1080}},
        PlacementCase{"SavedTiny", {}, Rect32{5, 5, 1, 1}, {5, 5, 375, 200}},
        PlacementCase{"SavedNarrow", {}, Rect32{100, 100, 374, 700}, {100, 100, 375, 700}},
        PlacementCase{
            "SavedWiderThanTheScreen", {}, Rect32{10, 40, 5000, 300}, {10, 40, 1920, 300}},
        PlacementCase{"SavedHugeFromTheFarCorner",
                      {},
                      Rect32{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                      {0, 0, 1920, 1080}}),
    [](const auto& info) { return std::string(info.param.label); });

// The key is present in the fixture's settings, but the dialog is given a null pointer, so the
// clamped layout position (0, 30) wins over the stored (200, 100).
TEST_F(ImportDialogTest, WithoutSettingsNothingIsRestored) {
    WriteRect32(Dialog::kGeometryKey, {200, 100, 800, 600}, settings);
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog = MakeDialog(servers, nullptr, {-70, -18});
    dialog->DoInitialSizing();
    EXPECT_EQ(dialog->UI_GetGlobalStructureRect(), (Rect32{0, 30, 595, 452}));
}

// Follows the rectangle through both dialogs: Cancel stores it, and the next dialog's
// DoInitialSizing ends on it. At 800 by 600 OK's top is 600 - 26 = 574, the columns are (800 - 75)
// / 2 = 362.5 wide, the right one starts at 15 + 362.5 + 45 = 422.5, and the views are 574 - 74 -
// 10 = 490 high.
TEST_F(ImportDialogTest, TheRectangleOfOneCloseOpensTheNextDialog) {
    tesselui::ServerList servers = BuiltInServers();
    {
        // The block destroys the first dialog before the key is read, so the two dialogs share
        // nothing but the settings and the server list.
        DialogPtr first = MakeDialog(servers);
        first->DoInitialSizing();
        Run(*first, [](ImportDialogPerson& p) {
            p.driver.Resize(800, 600);
            p.driver.Move(300, 200);
            p.driver.ClickNode("CancelButton");
        });
    }
    EXPECT_EQ(ReadRect32(Dialog::kGeometryKey, settings), (Rect32{300, 200, 800, 600}));
    DialogPtr next = MakeDialog(servers);
    next->DoInitialSizing();
    EXPECT_EQ(next->UI_GetGlobalStructureRect(), (Rect32{300, 200, 800, 600}));
    // The buttons kept their distance from the bottom-right corner, the columns followed.
    EXPECT_FLOAT_EQ(LocalRect(*next, "OkButton").top, 574);
    ExpectRect(LocalRect(*next, "CompView"), {422.5f, 74, 362.5f, 490}, "CompView");
}

TEST_F(ImportDialogTest, SaveSettingsKeepsTheBrowserStateForTheNextDialog) {
    tesselui::ServerList servers = BuiltInServers();
    {
        DialogPtr first = MakeDialog(servers);
        Run(*first, [](ImportDialogPerson& p) {
            p.PickProject(u"Trailer.kinemoproj");
            p.driver.ClickNode("CancelButton");
        });
        // Called explicitly once the run is over; the next dialog is built on the same settings
        // and picks the browser's state up from there.
        first->SaveSettings();
    }
    ASSERT_TRUE(settings.Has(vell::sharedui::UIShellTrackView::kSelectedFilesKey));
    DialogPtr next = MakeDialog(servers);
    // No event loop has run for this dialog yet, so the selection can come from nothing but the
    // restored state.
    const std::vector<moxcore::filesupport::File> selected = Browser(*next).SelectedFiles();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], moxcore::filesupport::File(FilePath("Trailer.kinemoproj")));
    // Restored before the tree existed; the tree catches up once it listens.
    ASSERT_TRUE(backend.GetTaskQueue()->WaitForIdle(moxui::backend::TaskQueue::Clock::now() +
                                                    std::chrono::seconds(30)));
    EXPECT_FALSE(ShownRows(*next->GetTesselTrackView()).empty());
}

// --- The placement rules on their own, over any screens -----------------------------------

struct SavedRectCase {
    const char* label;
    Rect32 rect;
    // An empty list means that the screens are not known; the position is then not judged and a
    // positive size is enough.
    std::vector<Rect32> screens;
    bool usable;
};

class SavedRectRule : public ::testing::TestWithParam<SavedRectCase> {};

TEST_P(SavedRectRule, ASavedRectangleIsUsableWhenItHasASizeAndOverlapsAScreen) {
    EXPECT_EQ(tesselui::IsUsableSavedRect(GetParam().rect, GetParam().screens), GetParam().usable);
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
const std::vector<Rect32> kOneScreen{{0, 0, 1920, 1080}};
// The second screen lies to the left of the first and covers x from -1280 up to 0, so a negative
// left edge can be a usable place.
const std::vector<Rect32> kTwoScreens{{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}};

// Overlap needs at least one shared pixel: (1919, 1079) is the last pixel of the screen and
// counts, while -595 + 595 = 0 just meets the edge and does not. In FarRight the sum of left and
// width is beyond the 32-bit range, and in FarLeftReachingIn it is -1, one short of the screen, so
// both are unusable.
INSTANTIATE_TEST_SUITE_P(
    Cases, SavedRectRule,
    ::testing::Values(SavedRectCase{"Inside", {100, 100, 595, 452}, kOneScreen, true},
                      SavedRectCase{"OnePixelOverlap", {1919, 1079, 595, 452}, kOneScreen, true},
                      SavedRectCase{"TouchingOnly", {-595, 0, 595, 452}, kOneScreen, false},
                      SavedRectCase{"OnTheSecondScreen", {-1000, 100, 595, 452}, kTwoScreens, true},
                      SavedRectCase{"SecondScreenGone", {-1000, 100, 595, 452}, kOneScreen, false},
                      SavedRectCase{"Covering", {-100, -100, 4000, 4000}, kOneScreen, true},
                      SavedRectCase{"NoSize", {100, 100, 0, 0}, kOneScreen, false},
                      SavedRectCase{"NoScreensKnown", {5000, 5000, 10, 10}, {}, true},
                      SavedRectCase{"NoScreensNoSize", {5000, 5000, 0, 10}, {}, false},
                      // The far edge of an extreme rectangle must not wrap round onto the screen.
                      SavedRectCase{"FarRight", {kMax - 10, 0, kMax, 100}, kOneScreen, false},
                      SavedRectCase{"FarLeftReachingIn", {kMin, 0, kMax, 100}, kOneScreen, false}),
    [](const auto& info) { return std::string(info.param.label); });

// Each limit is tested on its own value and just past it: a top of 30 stays and 29 becomes 30.
// Size is not touched, and a window far to the right or below, as at (3000, 2000), is not brought
// back here.
TEST(ClampWindowOrigin, MovesOnlyATopAbove30AndALeftBelow0) {
    EXPECT_EQ(tesselui::ClampWindowOrigin({-40, 12, 595, 452}), (Rect32{0, 30, 595, 452}));
    EXPECT_EQ(tesselui::ClampWindowOrigin({5, 30, 10, 20}), (Rect32{5, 30, 10, 20}));
    EXPECT_EQ(tesselui::ClampWindowOrigin({0, 29, 10, 20}), (Rect32{0, 30, 10, 20}));
    EXPECT_EQ(tesselui::ClampWindowOrigin({3000, 2000, 10, 20}), (Rect32{3000, 2000, 10, 20}));
}

}  // namespace
}  // namespace dialogs_test
