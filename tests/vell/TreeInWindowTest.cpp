// The tree control inside a window, driven only through the headless driver's clicks, keys and
// wheel at window points, as a window backend delivers a person's input: the events must pass
// the scroll view and the platform view and reach the tree in track coordinates.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "moxcore/utility/UnicodeString.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/render/Renderer.h"
#include "moxui/ui/OS_Window.h"
#include "support/TreeFixture.h"
#include "support/TreeRows.h"
#include "support/TreeWindow.h"
#include "vell/trackview/MOXPlatformView.h"

namespace {

using moxui::ui::Key;
using moxui::ui::kModControl;
using moxui::ui::kModShift;
using moxui::ui::Modifiers;
using testsupport::FakeEntry;
using vell::hierarchyview::kNodeExpanded;
using vell::testing::TestTree;
using Names = std::vector<std::string>;

const Modifiers kShift{kModShift};
const Modifiers kCtrl{kModControl};
const Modifiers kCtrlShift{static_cast<unsigned char>(kModControl | kModShift)};

// The tree sits in the real scroll and platform views of `shown`, while the checker and the spy
// watch it from outside. Both are optionals because they need the tree, which exists only once the
// constructor body has installed it. Being declared last, they are destroyed first, while the tree
// they watch still lives.
class TreeInWindowTest : public ::testing::Test {
protected:
    TreeInWindowTest() {
        vell::trackview::TrackView* track = platform->GetTrackView();
        tree =
            static_cast<TestTree*>(track->InstallOverlay(std::make_unique<TestTree>(track), false));
        root = new FakeEntry("root", vell::testing::ThreeContainersAndALeaf(), kNodeExpanded);
        root->allowOutsideExpansion = true;
        // The checker is attached before BuildHierarchy so that building is checked too, the spy
        // only afterwards, so that its count starts at the first input of a test.
        checker.emplace(*tree);
        tree->nextRoot = root;
        tree->BuildHierarchy();
        spy.emplace(*tree->GetSelectionManager());
    }

    // Walks only the rows now shown, so a child of a collapsed entry is not found and the throw
    // ends the test. Every row must be a FakeEntry.
    FakeEntry& Named(const std::string& name) const {
        const auto& g = tree->GetGeometry();
        for (auto it = g.begin(); it != g.end(); ++it) {
            if (auto* entry = dynamic_cast<FakeEntry*>(*it); entry->name == name) {
                return *entry;
            }
        }
        throw std::runtime_error("no row " + name);
    }
    // Computed afresh on each call, since expanding or scrolling moves the rows. A test that wants
    // to stay at one place in the window keeps the result instead.
    moxcore::geom::PointF PointOf(const std::string& name) const {
        return testsupport::WindowPointOfRow(*tree, Named(name));
    }
    bool ClickRow(const std::string& name, Modifiers mods = {}) {
        return driver.Click(PointOf(name), mods);
    }
    Names SelectedNames() const {
        Names names;
        for (auto* entry : tree->SelectedEntries()) {
            names.push_back(dynamic_cast<FakeEntry&>(*entry).name);
        }
        return names;
    }
    Names NamesOf(const std::vector<vell::selection::Node*>& nodes) const {
        Names names;
        for (auto* node : nodes) {
            names.push_back(dynamic_cast<FakeEntry&>(*node).name);
        }
        return names;
    }
    // The cast of a null focus gives null, so no focus reads as an empty name.
    std::string FocusName() const {
        auto* focus = dynamic_cast<FakeEntry*>(tree->GetFocusItem());
        return focus != nullptr ? focus->name : "";
    }

    // The scroll view shows five rows of 18.
    testsupport::TreeWindow shown{{100, 100, 400, 300}, {10, 20, 220, 90}};
    // These references bind to members of `shown`, and the driver to the window, so `shown` must
    // stay declared above them.
    const boost::intrusive_ptr<moxui::ui::UI_Dialog>& window = shown.dialog;
    const boost::intrusive_ptr<moxui::controls::UI_ScrollView>& scroll = shown.scroll;
    const boost::intrusive_ptr<vell::trackview::MOXPlatformView>& platform = shown.platform;
    moxui::backend::HeadlessDriver driver{*window};
    TestTree* tree = nullptr;  // owned by the platform view's track view
    FakeEntry* root = nullptr;
    std::optional<testsupport::TreeInvariantChecker> checker;
    std::optional<testsupport::SelectionSpy> spy;
};

TEST_F(TreeInWindowTest, ClicksSelectAsTheMouseDoesAndListenersHearEachChange) {
    // Each step starts from the selection and anchor the one before left, so the order matters:
    // Ctrl on c removes it only because the Shift click had added it, and makes c the anchor for
    // the range c..a.
    struct Step {
        const char* row;
        Modifiers mods;
        Names selected;
    } steps[] = {
        {"b", {}, {"b"}},
        {"d", kCtrl, {"b", "d"}},
        // The range from the anchor d replaces the rest; the manager keeps the order of selection.
        {"a", kShift, {"b", "d", "a", "c"}},
        {"c", kCtrl, {"b", "d", "a"}},
        {"a", kCtrlShift, {"b", "d", "a", "c"}},  // the range c..a added to the rest
        {"c", {}, {"c"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.row);
        EXPECT_TRUE(ClickRow(step.row, step.mods));
        EXPECT_EQ(SelectedNames(), step.selected);
        // The focus follows the click even where Ctrl takes the clicked row out of the selection.
        EXPECT_EQ(FocusName(), step.row);
        EXPECT_EQ(NamesOf(spy->Last().selectedThen), step.selected) << "what the listener saw";
    }
    // One notification for each click, also for the Shift click on a, which adds both a and c.
    EXPECT_EQ(spy->Count(), std::size(steps));
}

TEST_F(TreeInWindowTest, KeysReachTheTreeOnceAClickGaveItTheFocus) {
    // Must come before the first click, which gives the platform view the focus for the rest of
    // the test.
    EXPECT_FALSE(driver.Key(Key::kDown)) << "no focus yet: the window has nobody to give it to";
    EXPECT_TRUE(SelectedNames().empty());
    ClickRow("a");
    // The window's focus is the platform view, which passes keys on to the tree; the tree's own
    // focus is an entry.
    EXPECT_EQ(window->UI_GetFocus(), platform.get());
    struct Step {
        Key key;
        Modifiers mods;
        Names selected;
    } steps[] = {
        {Key::kRight, {}, {"a"}},  // expands a: a a0 a1 b c d
        {Key::kDown, {}, {"a0"}},
        {Key::kDown, kShift, {"a0", "a1"}},
        {Key::kDown, kCtrl, {"a0", "a1"}},  // focus only, on b
        {Key::kSpace, {}, {"a0", "a1", "b"}},
        {Key::kHome, {}, {"a"}},
        {Key::kLeft, {}, {"a"}},  // collapses a
        {Key::kEnd, kShift, {"a", "b", "c", "d"}},
    };
    for (const Step& step : steps) {
        EXPECT_TRUE(driver.Key(step.key, step.mods));
        EXPECT_EQ(SelectedNames(), step.selected);
        // A step that changes only the focus or the expansion, such as Ctrl+Down, leaves the
        // selection as it was, so the last change the spy heard of must still match it.
        EXPECT_EQ(NamesOf(spy->Last().selectedThen), SelectedNames());
    }
    // Text takes another driver call than keys do. Here it replaces the four selected rows with b
    // alone.
    EXPECT_TRUE(driver.Type(u"b"));
    EXPECT_EQ(SelectedNames(), (Names{"b"}));
}

TEST_F(TreeInWindowTest, FocusScrollsTheViewAndDoubleClicksArriveInTrackCoordinates) {
    tree->ExpandAll(nullptr);  // ten rows in a five-row view
    ClickRow("a");
    driver.Key(Key::kEnd);
    EXPECT_EQ(FocusName(), "d");
    EXPECT_GT(scroll->GetScrollOffset().y, 0.0f) << "the last row was scrolled into view";
    // In track coordinates d is row 9 of ten, at 162 to 180, wherever the view is scrolled.
    // PointOf gives the window point instead, so the two agree below only if the scroll offset is
    // added back on the way in.
    const auto trackPoint = tree->GetGeometry().RowClickPoint(&Named("d"));
    driver.DoubleClick(PointOf("d"), kCtrl);
    // An assertion that stops the test, because the next lines index the first element.
    ASSERT_EQ(tree->doubleClicks.size(), 1u);
    EXPECT_EQ(tree->doubleClicks[0].point, trackPoint);
    EXPECT_EQ(tree->doubleClicks[0].modifiers, kCtrl);
}

TEST_F(TreeInWindowTest, TwistiesAndDeclinedDoubleClicksExpandThroughTheWindow) {
    EXPECT_TRUE(driver.Click(testsupport::WindowPointOfTwisty(*tree, Named("b"))));
    // The two leaves of b are there after its twisty was clicked.
    EXPECT_EQ(Named("b").CountChildren(), 2u);
    EXPECT_TRUE(SelectedNames().empty()) << "a twisty click selects nothing";
    // With b open, c has moved from row 2 to row 4, the last of the five in view. TestTree's
    // DoDoubleClick returns false by default, which leaves the double-click to the tree, and that
    // expands c.
    driver.DoubleClick(PointOf("c"));
    EXPECT_TRUE(Named("c").IsExpanded());
    // Four top rows, plus two leaves each under b and c.
    EXPECT_EQ(tree->GetGeometry().RowCount(), 8u);
}

TEST_F(TreeInWindowTest, TheWheelScrollsTheRowsUnderTheMouse) {
    tree->ExpandAll(nullptr);
    // Kept from before the scroll, so the later click hits the same place in the window, not row
    // a.
    const auto point = PointOf("a");
    EXPECT_TRUE(driver.Wheel(point, -1));
    // One notch: three rows, the tree's row height a line.
    EXPECT_EQ(scroll->GetScrollOffset().y, 3 * tree->GetGeometry().GetRowHeight());
    driver.Click(point);
    std::u16string third;
    // With everything expanded the rows begin a, a0, a1, b, so after three rows of scrolling b
    // lies where a was.
    tree->GetGeometry().EntryAtRow(3)->GetNodeText(0, third);
    EXPECT_EQ(SelectedNames(), (Names{moxcore::utility::UTF16to8(third)}));
}

TEST_F(TreeInWindowTest, RowsAnEntryAddsReachTheScrollViewBeforeTheNextEventOrPaint) {
    const float rowHeight = tree->GetGeometry().GetRowHeight();
    driver.Click(PointOf("a"));  // lays out what building the tree left pending
    EXPECT_EQ(scroll->GetContentSize().y, 4 * rowHeight);
    // Each added child only asks for a layout; the content size must stay at four rows until an
    // event or a paint runs it.
    for (int i = 0; i < 20; ++i) {
        root->AddChild(new FakeEntry("more" + std::to_string(i)));
    }
    EXPECT_EQ(scroll->GetContentSize().y, 4 * rowHeight) << "twenty changes, no layout yet";
    EXPECT_TRUE(platform->UI_NeedsLayout());
    // The pending layout has to run before the wheel's limit is worked out: 24 rows of 18 make
    // 432, less the view's 90 gives 342. With the old 72 high content nothing could scroll.
    EXPECT_TRUE(driver.Wheel(PointOf("a"), -1000));  // far past the end
    EXPECT_EQ(scroll->GetContentSize().y, 24 * rowHeight);
    EXPECT_EQ(scroll->GetScrollOffset().y, 24 * rowHeight - 90) << "the last row is reachable";

    // Emptying the tree while scrolled to the end shows that the offset is pulled back as well as
    // the size.
    root->RemoveAllChildren();
    moxui::render::RenderWindow(*window);
    EXPECT_EQ(scroll->GetScrollOffset().y, 0.0f) << "painting applied the empty tree first";
    EXPECT_FALSE(platform->UI_NeedsLayout());
}

TEST_F(TreeInWindowTest, AHiddenOrDisabledTreeGetsNoInput) {
    const auto point = PointOf("a");
    scroll->UI_SetDisabled(true);
    EXPECT_FALSE(driver.Click(point));
    // Enabled again before hiding, so that the second click is refused for being hidden alone.
    scroll->UI_SetDisabled(false);
    scroll->UI_Hide(true);
    EXPECT_FALSE(driver.Click(point));
    EXPECT_TRUE(SelectedNames().empty());
    // The count also rules out a selection that was made and then undone.
    EXPECT_EQ(spy->Count(), 0u);
}

}  // namespace
