/*
 * Exercises the hierarchy tree from outside: trees of fake entries are built, driven by mouse,
 * keys and direct calls, and then checked through the names of the rows shown, the selection, the
 * focus and a spy that records selection messages. A recording platform view stands in for the
 * window and notes content sizes, scrolls and layout requests. Rows are addressed by their current
 * index, so a test that expands, collapses or removes something must count again before it uses
 * the next index. The later part checks the row index that maps rows to children against
 * hand-worked numbers and plain sums, and then type-ahead and select-all.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>

#include "support/TreeFixture.h"
#include "vell/hierarchyview/ChildRowIndex.h"

namespace {

using moxui::ui::Key;
using moxui::ui::kModControl;
using moxui::ui::kModShift;
using moxui::ui::Modifiers;
using testsupport::FakeEntry;
using vell::hierarchyview::kNodeCollapsed;
using vell::hierarchyview::kNodeExpanded;
using vell::testing::ThreeContainersAndALeaf;
using vell::testing::TreeFixture;
using Names = std::vector<std::string>;

const Modifiers kShift{kModShift};
const Modifiers kCtrl{kModControl};
const Modifiers kCtrlShift{static_cast<unsigned char>(kModControl | kModShift)};

class TreeLazinessTest : public TreeFixture {};

TEST_F(TreeLazinessTest, ChildrenAreFetchedOnFirstExpansionOnly) {
    Build(ThreeContainersAndALeaf());
    EXPECT_EQ(RowNames(), (Names{"a", "b", "c", "d"}));
    FakeEntry& a = Row(0);
    EXPECT_EQ(a.buildCalls, 0) << "building the hierarchy must not fetch a container";
    // A hit test and a layout pass both need row positions, and both must get them from the rows
    // already known, without asking a closed container for its children.
    tree->GetGeometry().FindEntry({10, 50});
    trackView.UpdateLayout();
    EXPECT_EQ(a.buildCalls, 0) << "layout and hit tests must not fetch either";

    ASSERT_TRUE(ClickTwisty(a));
    EXPECT_EQ(a.buildCalls, 1);
    EXPECT_EQ(RowNames(), (Names{"a", "a0", "a1", "b", "c", "d"}));

    ClickTwisty(a);  // collapse keeps the fetched children
    EXPECT_EQ(RowNames(), (Names{"a", "b", "c", "d"}));
    EXPECT_EQ(a.CountChildren(), 2u);
    ClickTwisty(a);
    EXPECT_EQ(a.buildCalls, 1) << "re-expansion reuses the children";

    a.ClearChildList();  // drops them, clears the flag and collapses
    EXPECT_EQ(RowNames(), (Names{"a", "b", "c", "d"}));
    EXPECT_FALSE(a.IsExpanded());
    ClickTwisty(a);
    // Clearing the list also forgot that the children had been fetched, so this expansion asks the
    // container a second time, unlike the re-expansion above.
    EXPECT_EQ(a.buildCalls, 2);
}

TEST_F(TreeLazinessTest, ContainerFoundEmptyLosesItsTwisty) {
    // The entry has a plan, which makes it a container, but the plan yields no children. That can
    // be found out only by fetching.
    Build(FakeEntry::Children({[] { return new FakeEntry("empty", FakeEntry::Leaves(0)); }}));
    FakeEntry& empty = Row(0);
    EXPECT_TRUE(empty.CanExpand()) << "might have children until fetched";
    ClickTwisty(empty);
    EXPECT_EQ(empty.buildCalls, 1);
    EXPECT_FALSE(empty.CanExpand());
    EXPECT_EQ(tree->GetGeometry().RowCount(), 1u);
}

TEST_F(TreeLazinessTest, NestedExpansionUpdatesRowsOfEveryAncestor) {
    Build(FakeEntry::Children({[] {
        return new FakeEntry(
            "top",
            FakeEntry::Children({[] { return new FakeEntry("mid", FakeEntry::Leaves(3, "m")); }}));
    }}));
    tree->ExpandNode(&Row(0));
    // The entry "mid" is created when "top" is fetched, so it can be looked up only after the
    // first expansion, as row 1.
    tree->ExpandNode(&Row(1));
    EXPECT_EQ(RowNames(), (Names{"top", "mid", "m0", "m1", "m2"}));
    tree->CollapseNode(&Row(0));
    EXPECT_EQ(RowNames(), (Names{"top"}));
    tree->ExpandNode(&Row(0));
    EXPECT_EQ(RowNames(), (Names{"top", "mid", "m0", "m1", "m2"})) << "inner expansion kept";
    trackView.UpdateLayout();
    // Five rows are shown again, so the content is five row heights tall: the count must have
    // passed through both levels up to the root.
    EXPECT_EQ(platform.contentSize.y, 5 * tree->GetGeometry().GetRowHeight());
}

TEST_F(TreeLazinessTest, ExpansionThatDropsTheWholeTreeIsSafe) {
    // Like a project reopened from inside a container's BuildChildList: the root drops every
    // entry, the one being expanded included, while that entry's call is still running.
    FakeEntry* root = nullptr;
    // The lambdas capture the variable root by reference because Build has not returned yet when
    // they are made. They read it during the later twisty click, when it has been assigned.
    root = &Build(FakeEntry::Children({[&root] {
        return new FakeEntry("doomed", [&root](FakeEntry& self) {
            root->RemoveAllChildren();
            // By now this entry is out of the tree, so the child it adds must not turn up as a
            // row, while "fresh", added to the root, must.
            self.AddChild(new FakeEntry("orphan"));
            root->AddChild(new FakeEntry("fresh"));
        });
    }}));
    // Selecting and focusing the doomed entry first gives the tree pointers to it, which the drop
    // in mid-expansion has to clear from both selection and focus.
    ASSERT_TRUE(Click(Row(0)));
    ASSERT_TRUE(ClickTwisty(Row(0)));
    EXPECT_EQ(RowNames(), (Names{"fresh"}));
    EXPECT_TRUE(SelectedNames().empty());
    EXPECT_EQ(tree->GetFocusItem(), nullptr);
}

TEST_F(TreeLazinessTest, ExpandAllFetchesEveryLevel) {
    Build(ThreeContainersAndALeaf());
    // A null entry stands for the whole tree. Containers that come up during the walk are fetched
    // as well, giving 4 top rows plus 3 times 2 children.
    tree->ExpandAll(nullptr);
    EXPECT_EQ(RowNames(), (Names{"a", "a0", "a1", "b", "b0", "b1", "c", "c0", "c1", "d"}));
}

// The tree keeps its own layout: every change of its rows leaves the content size pending, one
// layout pass applies it, and the tree applies it itself before it uses rows for an event.
class TreeLayoutTest : public TreeFixture {
protected:
    void SetUp() override {
        root = &Build(ThreeContainersAndALeaf());
        // The first layout has to run before the counters are zeroed. Otherwise the size and the
        // request left over from building would be counted with a test's own changes.
        trackView.UpdateLayout();
        platform.layoutRequests = 0;
        platform.contentSizeChanges = 0;
    }
    // The expected content height for n rows, taken from the tree's own row height so that the
    // tests do not depend on its value.
    float Rows(std::size_t n) const {
        return static_cast<float>(n) * tree->GetGeometry().GetRowHeight();
    }
    FakeEntry* root = nullptr;
};

TEST_F(TreeLayoutTest, ManyChangesAskForOneLayoutAndApplyTheSizeOnce) {
    EXPECT_EQ(platform.contentSize.y, Rows(4));
    tree->ExpandNode(&Row(0));           // a a0 a1 b c d
    tree->ExpandNode(&Row(3));           // ... b b0 b1 c d
    root->AddChild(new FakeEntry("e"));  // an entry adds a row itself
    Row(1).SetNodeState(kNodeExpanded);  // a0 has nothing to show: no row
    // The count works out as 4 + 2 + 2 + 1 for the two expansions and "e", nothing for the leaf
    // a0, and minus 2 for this collapse, which leaves 7.
    tree->CollapseNode(&Row(0));         // a b b0 b1 c d e
    EXPECT_EQ(RowNames(), (Names{"a", "b", "b0", "b1", "c", "d", "e"})) << "rows are current";
    // Rows and content size are brought up to date separately: the names above are already right
    // while the size still belongs to the four rows of the start.
    EXPECT_TRUE(tree->IsLayoutPending());
    // Once a layout is pending, further changes do not ask again, so five calls lead to a single
    // request.
    EXPECT_EQ(platform.layoutRequests, 1);
    EXPECT_EQ(platform.contentSize.y, Rows(4)) << "the size waits for the layout pass";
    trackView.UpdateLayout();
    EXPECT_FALSE(tree->IsLayoutPending());
    EXPECT_EQ(platform.contentSize.y, Rows(7));
    EXPECT_EQ(platform.contentSizeChanges, 1);
    trackView.UpdateLayout();
    EXPECT_EQ(platform.contentSizeChanges, 1) << "nothing pending, nothing applied";
}

// Each way an entry changes the rows without the tree's help.
struct EntryChange {
    // Also used as the suffix of the generated test's name, so it must be unique within the list
    // and made of letters, digits and underscores.
    const char* name;
    std::function<void(FakeEntry& root)> change;
    // Counted from the four top rows of ThreeContainersAndALeaf. The root is not a row itself, so
    // emptying or collapsing it leaves 0.
    std::size_t rowsAfter;
};

class TreeLayoutEntryChangeTest : public TreeLayoutTest,
                                  public ::testing::WithParamInterface<EntryChange> {};

TEST_P(TreeLayoutEntryChangeTest, LeavesTheLayoutPendingUntilThePass) {
    // The change is made on the entries directly, so the tree can learn of it only by being told
    // by them.
    GetParam().change(*root);
    EXPECT_TRUE(tree->IsLayoutPending());
    EXPECT_EQ(platform.layoutRequests, 1);
    trackView.UpdateLayout();
    EXPECT_EQ(tree->GetGeometry().RowCount(), GetParam().rowsAfter);
    EXPECT_EQ(platform.contentSize.y, Rows(GetParam().rowsAfter));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TreeLayoutEntryChangeTest,
    ::testing::Values(
        EntryChange{"AddChild", [](FakeEntry& r) { r.AddChild(new FakeEntry("e")); }, 5},
        EntryChange{"RemoveChild",
                    [](FakeEntry& r) { r.RemoveChild(r.GetChildren().front().get()); }, 3},
        EntryChange{"RemoveAllChildren", [](FakeEntry& r) { r.RemoveAllChildren(); }, 0},
        EntryChange{"SetChildren",
                    [](FakeEntry& r) {
                        // The new list replaces the four old children, so the count goes to 2 and
                        // not to 6.
                        r.SetChildren({new FakeEntry("x"), new FakeEntry("y")});
                    },
                    2},
        EntryChange{"Expand",
                    [](FakeEntry& r) { r.GetChildren().front()->SetNodeState(kNodeExpanded); }, 6},
        EntryChange{"CollapseTheRoot", [](FakeEntry& r) { r.SetNodeState(kNodeCollapsed); }, 0}),
    [](const ::testing::TestParamInfo<EntryChange>& info) { return info.param.name; });

TEST_F(TreeLayoutTest, EventsAndScrollingApplyThePendingLayoutFirst) {
    tree->ExpandNode(&Row(0));
    ASSERT_TRUE(tree->IsLayoutPending());
    // The event is the trigger: a click has to be matched with rows, so the size for a's two new
    // rows is applied before the click is handled.
    ASSERT_TRUE(Click(Row(1)));
    EXPECT_FALSE(tree->IsLayoutPending()) << "a click";
    EXPECT_EQ(platform.contentSize.y, Rows(6));

    tree->ExpandNode(&Row(3));  // b
    ASSERT_TRUE(Press(Key::kEnd));
    EXPECT_FALSE(tree->IsLayoutPending()) << "a key";
    // The recorded value is the content size at the moment of the scroll request. Had the size
    // been applied after the scroll, it would still show the 6 rows from before b was opened.
    EXPECT_EQ(platform.contentSizeWhenScrolled.y, Rows(8))
        << "the row scrolled to was inside the content already";

    tree->CollapseNode(&Row(3));
    moxui::ui::MouseEvent wheel;
    wheel.wheelDelta = -1;
    // The tree declines the wheel so that the scroll view can use it, yet it must apply the
    // pending layout on the way, or the scroll would work with an outdated content height.
    EXPECT_FALSE(trackView.DispatchMouseWheel(wheel)) << "the wheel is the scroll view's";
    EXPECT_FALSE(tree->IsLayoutPending());

    root->AddChild(new FakeEntry("e"));
    // With b closed again there are 6 rows, and "e" makes 7, so it sits at index 6. No input event
    // is involved here: the scrolling itself applies the layout.
    tree->SetFocusItem(&Row(6), true);
    EXPECT_EQ(platform.contentSizeWhenScrolled.y, Rows(7)) << "scrolling into view";
}

TEST_F(TreeLayoutTest, CollapsingByTheEntryItselfMovesFocusAndAnchorOut) {
    tree->ExpandNode(&Row(0));
    Click(Row(2));  // a1: focus and anchor
    // Uses the entry's own call and not the tree's CollapseNode. The tree must still move focus
    // and anchor from the hidden a1 to a, the nearest entry that shows.
    Row(0).SetNodeState(kNodeCollapsed);
    EXPECT_EQ(FocusName(), "a");
    EXPECT_EQ(tree->GetAnchorItem(), &Row(0));
    EXPECT_EQ(SelectedNames(), (Names{"a1"})) << "a hidden row stays selected";
    // Above the root there is no shown row that could take over, so focus and anchor end up null.
    root->SetNodeState(kNodeCollapsed);
    EXPECT_EQ(tree->GetFocusItem(), nullptr) << "the root hides every row";
    EXPECT_EQ(tree->GetAnchorItem(), nullptr);
}

TEST_F(TreeLayoutTest, FocusGoesOnlyToAShownRow) {
    FakeEntry& a = Row(0);
    tree->ExpandNode(&a);
    // Taken while a is open. Collapsing keeps the fetched children, so the reference still names a
    // live entry, just one without a row.
    FakeEntry& a0 = Child(a, 0);
    tree->CollapseNode(&a);
    tree->SetFocusItem(&a0, true);
    EXPECT_EQ(tree->GetFocusItem(), nullptr) << "a0 is hidden under a";
    tree->SetFocusItem(root, true);
    EXPECT_EQ(tree->GetFocusItem(), nullptr) << "the root is no row";
    tree->SetFocusItem(&a, false);
    EXPECT_EQ(tree->GetFocusItem(), &a);
}

class GeometryTest : public TreeFixture {};

// A row owns its top edge but not its bottom one: h - 0.01 is still "a", h is already "b", and 4 *
// h lies just past the last row. Width does not limit a hit to the right, as x = 250 shows, but a
// negative x misses. The very large y must give end() and not some row number that happens to fit.
TEST_F(GeometryTest, FindEntryMapsPointsToRowsAndMissesToEnd) {
    Build(ThreeContainersAndALeaf());
    const auto& g = tree->GetGeometry();
    const float h = g.GetRowHeight();
    struct Case {
        moxcore::geom::PointF point;
        const char* expected;  // null: end()
    } cases[] = {
        {{5, 0}, "a"},         {{5, h - 0.01f}, "a"}, {{250, h}, "b"},    {{5, 3 * h + 1}, "d"},
        {{5, 4 * h}, nullptr}, {{5, -0.5f}, nullptr}, {{-1, 5}, nullptr}, {{5, 1e9f}, nullptr},
    };
    for (const Case& c : cases) {
        const auto it = g.FindEntry(c.point);
        if (c.expected == nullptr) {
            EXPECT_TRUE(it == g.end()) << c.point.x << "," << c.point.y;
        } else {
            ASSERT_FALSE(it == g.end()) << c.point.x << "," << c.point.y;
            // Dereferencing the iterator gives an entry pointer, hence the second star.
            EXPECT_EQ(dynamic_cast<FakeEntry&>(**it).name, c.expected);
        }
    }
}

TEST_F(GeometryTest, RowRectanglesFollowRowsAndDepth) {
    Build(ThreeContainersAndALeaf());
    tree->ExpandNode(&Row(1));
    const auto& g = tree->GetGeometry();
    FakeEntry& b1 = Row(3);
    ASSERT_EQ(b1.name, "b1");
    // With b open the rows are a, b, b0, b1, so b1 is row 3 and begins three row heights down.
    EXPECT_EQ(g.RowRect(&b1).top, 3 * g.GetRowHeight());
    // Top-level entries are depth 0 and start at the left edge; every further level moves the
    // twisty right by one indent.
    EXPECT_EQ(g.TwistyRect(&b1).left, g.GetIndent()) << "depth 1";
    EXPECT_EQ(g.TwistyRect(&Row(1)).left, 0.0f);
    // Held by a Ptr because no tree owns this entry. Asking for its row must give an empty result
    // and not be mistaken for row 0.
    const vell::hierarchyview::HierarchyEntryBase::Ptr stranger(new FakeEntry("stranger"));
    EXPECT_TRUE(g.RowRect(stranger.get()).IsEmpty()) << "an entry outside the tree";
    EXPECT_TRUE(g.Find(stranger.get()) == g.end());
    EXPECT_TRUE(g.RowRect(tree->GetRootEntry().get()).IsEmpty()) << "the root is no row";
    // A round trip: the point offered for clicking an entry must lead back to that same entry.
    const auto it = g.FindEntry(g.RowClickPoint(&b1));
    EXPECT_EQ(*it, &b1);
}

TEST_F(GeometryTest, EmptyTreeHasNoRows) {
    // Without a root the tree must still answer: no rows, equal begin and end, and input accepted
    // without a row to act on.
    tree->BuildHierarchy();  // no root
    EXPECT_EQ(tree->GetGeometry().RowCount(), 0u);
    EXPECT_TRUE(tree->GetGeometry().FindEntry({1, 1}) == tree->GetGeometry().end());
    EXPECT_TRUE(tree->GetGeometry().begin() == tree->GetGeometry().end());
    EXPECT_TRUE(MouseAt({1, 1}, {}, 1)) << "a click on nothing still belongs to the tree";
    EXPECT_TRUE(Press(Key::kDown));
}

class ClickSelectionTest : public TreeFixture {
protected:
    void SetUp() override {
        Build(ThreeContainersAndALeaf());
        // Opens a so the tests have rows on two levels, at indexes 0 to 5. The click tests below
        // rely on these numbers.
        tree->ExpandNode(&Row(0));  // a a0 a1 b c d
    }
};

TEST_F(ClickSelectionTest, PlainClickSelectsAloneAndSetsFocus) {
    Click(Row(1));
    Click(Row(3));
    EXPECT_EQ(SelectedNames(), (Names{"b"}));
    EXPECT_EQ(FocusName(), "b");
    ASSERT_EQ(spy->Count(), 2u);
    // The message lists entries whose state changed in either direction, not the new selection,
    // which is "b" alone.
    EXPECT_EQ(spy->Last().changed.size(), 2u) << "a0 left, b joined";
}

// Selection by step: a0, then a0 c, then a0 c d, then a0 d once c is clicked again. The names come
// in the order of selection, and each click sends one message.
TEST_F(ClickSelectionTest, CtrlClickToggles) {
    Click(Row(1));
    Click(Row(4), kCtrl);
    Click(Row(5), kCtrl);
    Click(Row(4), kCtrl);
    EXPECT_EQ(SelectedNames(), (Names{"a0", "d"}));
    EXPECT_EQ(spy->Count(), 4u);
}

// Row 2 is a1, the anchor. The first range runs down over rows 2 to 4, the second up over rows 0
// to 2 and drops b and c. The anchor is listed first, the rest of the range from top to bottom.
TEST_F(ClickSelectionTest, ShiftClickSelectsTheRangeFromTheAnchorEitherWay) {
    Click(Row(2));
    Click(Row(4), kShift);
    EXPECT_EQ(SelectedNames(), (Names{"a1", "b", "c"}));
    Click(Row(0), kShift);  // same anchor, other direction: replaces the range
    EXPECT_EQ(SelectedNames(), (Names{"a1", "a", "a0"}));
    // Shift moves the focus but leaves the anchor where it was; that is what lets a later
    // Shift+click start from the same end.
    EXPECT_EQ(tree->GetAnchorItem(), &Row(2));
    EXPECT_EQ(FocusName(), "a");
}

TEST_F(ClickSelectionTest, CtrlShiftClickAddsTheRange) {
    Click(Row(0));
    Click(Row(4), kCtrl);  // anchor moves to c
    // The range runs from c to d. Ctrl keeps what was selected before, so "a" stays although it
    // lies outside the range.
    Click(Row(5), kCtrlShift);
    EXPECT_EQ(SelectedNames(), (Names{"a", "c", "d"}));
}

TEST_F(ClickSelectionTest, ClickOnEmptySpaceClearsUnlessModified) {
    Click(Row(1));
    // Ten row heights down is well below the six rows, so these clicks hit no entry.
    const float below = 10 * tree->GetGeometry().GetRowHeight();
    MouseAt({5, below}, kCtrl, 1);
    EXPECT_EQ(SelectedNames(), (Names{"a0"}));
    MouseAt({5, below}, {}, 1);
    EXPECT_TRUE(SelectedNames().empty());
}

TEST_F(ClickSelectionTest, SingleSelectKeepsOneEntry) {
    tree->SetIsSingleSelect(true);
    Click(Row(1));
    // With one entry allowed, Shift selects just the clicked row and makes no range from a0 to c.
    Click(Row(4), kShift);
    EXPECT_EQ(SelectedNames(), (Names{"c"}));
    Click(Row(5), kCtrl);
    EXPECT_EQ(SelectedNames(), (Names{"d"}));
    // Ctrl on the selected entry still toggles, so a single-select tree can end up with nothing
    // selected.
    Click(Row(5), kCtrl);
    EXPECT_TRUE(SelectedNames().empty());
    // The toggle left the focus on d, so Up goes to c. Shift again selects the one row reached.
    Press(Key::kUp, kShift);
    EXPECT_EQ(SelectedNames(), (Names{"c"}));
}

TEST_F(ClickSelectionTest, TwistyClickExpandsWithoutSelecting) {
    ClickTwisty(Row(3));
    EXPECT_EQ(RowNames(), (Names{"a", "a0", "a1", "b", "b0", "b1", "c", "d"}));
    EXPECT_TRUE(SelectedNames().empty());
    // The expansion above put b0 and b1 at rows 4 and 5. A leaf has nothing to toggle, so the
    // click there counts as one on the row.
    ClickTwisty(Row(5));  // b1 is a leaf: its twisty area selects it
    EXPECT_EQ(SelectedNames(), (Names{"b1"}));
}

TEST_F(ClickSelectionTest, EntriesHearTheirOwnSelectionChanges) {
    FakeEntry& a0 = Row(1);
    Click(a0);
    Click(Row(2));
    // One note for joining by its own click and one for leaving when the click on a1 replaced it.
    EXPECT_EQ(a0.selectedNotes, (std::vector<bool>{true, false}));
}

TEST_F(ClickSelectionTest, DisabledTreeIgnoresInput) {
    tree->SetState(false);
    // A disabled tree answers false, which leaves the event to others, and so differs from an
    // empty tree, which accepts input.
    EXPECT_FALSE(Click(Row(1)));
    EXPECT_FALSE(Press(Key::kDown));
    EXPECT_TRUE(SelectedNames().empty());
}

class KeyboardTest : public TreeFixture {
protected:
    void SetUp() override {
        // 30 leaves after a container: more than a page of the 10-row view port.
        Build(FakeEntry::Children({[] { return new FakeEntry("box", FakeEntry::Leaves(2, "x")); },
                                   [] { return new FakeEntry("list", FakeEntry::Leaves(30)); }}));
        // Opening "list" gives 32 rows: box, list, then leaf0 to leaf29, so leaf n is row n + 2.
        // The box stays closed.
        tree->ExpandNode(&Row(1));
    }
};

TEST_F(KeyboardTest, NavigationKeysMoveFocusAndSelection) {
    // The steps build on each other, so their order matters. Shift extends the selection, Ctrl
    // moves the focus alone, and Space then adds the focused row. PageDown goes from leaf1 at row
    // 3 by 10 - 1 = 9 to row 12, which is leaf10, and PageUp goes back the same 9 rows.
    struct Step {
        Key key;
        Modifiers mods;
        std::string focus;
        Names selected;
    } steps[] = {
        {Key::kDown, {}, "box", {"box"}},  // no focus yet: the first row
        {Key::kDown, {}, "list", {"list"}},
        {Key::kDown, kShift, "leaf0", {"list", "leaf0"}},
        {Key::kDown, kCtrl, "leaf1", {"list", "leaf0"}},
        {Key::kSpace, {}, "leaf1", {"list", "leaf0", "leaf1"}},
        {Key::kPageDown, {}, "leaf10", {"leaf10"}},  // a page is the view's 10 rows less one
        {Key::kPageUp, {}, "leaf1", {"leaf1"}},
        {Key::kEnd, {}, "leaf29", {"leaf29"}},
        {Key::kDown, {}, "leaf29", {"leaf29"}},  // stays at the last row
        {Key::kHome, {}, "box", {"box"}},
        {Key::kUp, {}, "box", {"box"}},
    };
    for (const Step& step : steps) {
        EXPECT_TRUE(Press(step.key, step.mods));
        EXPECT_EQ(FocusName(), step.focus);
        EXPECT_EQ(SelectedNames(), step.selected) << "after moving to " << step.focus;
    }
}

TEST_F(KeyboardTest, LeftAndRightCollapseExpandAndMoveBetweenLevels) {
    Click(Row(0));  // box, collapsed
    Press(Key::kRight);
    EXPECT_EQ(RowNames().at(1), "x0") << "Right expands";
    Press(Key::kRight);
    EXPECT_EQ(FocusName(), "x0") << "Right on an expanded entry enters it";
    Press(Key::kLeft);
    EXPECT_EQ(FocusName(), "box") << "Left on a leaf goes to the parent";
    Press(Key::kLeft);
    EXPECT_EQ(RowNames().at(1), "list") << "Left collapses";
    // The box is closed and its parent is the root, which has no row to move to, so the key is
    // reported as unhandled.
    EXPECT_FALSE(Press(Key::kLeft)) << "nothing left to do at the top";
}

TEST_F(KeyboardTest, CollapsingMovesFocusOutOfTheHiddenRows) {
    // Row 5 is leaf 5 - 2 = 3. Shift+Down then takes in leaf4 and puts the focus there, inside the
    // part about to be hidden.
    Click(Row(5));  // leaf3
    Press(Key::kDown, kShift);
    tree->CollapseNode(&Row(1));
    EXPECT_EQ(FocusName(), "list");
    EXPECT_EQ(SelectedNames(), (Names{"leaf3", "leaf4"})) << "hidden rows stay selected";
    Press(Key::kDown);
    EXPECT_EQ(FocusName(), "list") << "list is the last row now";
}

TEST_F(KeyboardTest, FocusScrollsIntoView) {
    Press(Key::kEnd);
    const auto& g = tree->GetGeometry();
    // End focuses leaf29, and the last scroll request must have been for that row. The height
    // below counts 2 + 30 rows.
    EXPECT_EQ(platform.scrolledTo.top, g.RowRect(tree->GetFocusItem()).top);
    EXPECT_EQ(platform.contentSize.y, 32 * g.GetRowHeight());
}

class DoubleClickTest : public TreeFixture {
protected:
    void SetUp() override { Build(ThreeContainersAndALeaf()); }
};

TEST_F(DoubleClickTest, GoesToDoDoubleClickWithPointAndModifiers) {
    // Makes the tree's hook accept the double-click. By default it records the call and declines,
    // which the next test uses.
    tree->handleDoubleClicks = true;
    const auto point = tree->GetGeometry().RowClickPoint(&Row(3));
    // A double-click reaches the tree as two presses at the same point, with click counts 1 and 2.
    // Only the second may reach the hook.
    MouseAt(point, kCtrl, 1);
    MouseAt(point, kCtrl, 2);
    ASSERT_EQ(tree->doubleClicks.size(), 1u);
    EXPECT_EQ(tree->doubleClicks[0].point, point);
    EXPECT_EQ(tree->doubleClicks[0].modifiers, kCtrl);
    EXPECT_EQ(RowNames().size(), 4u) << "a handled double-click does nothing else";
}

TEST_F(DoubleClickTest, DeclinedDoubleClickTogglesAContainer) {
    DoubleClick(Row(1));
    // The first press selected b, and the declined second one opened it. Row(1) is still b
    // afterwards, since its children come in below it.
    EXPECT_EQ(RowNames(), (Names{"a", "b", "b0", "b1", "c", "d"}));
    EXPECT_EQ(SelectedNames(), (Names{"b"})) << "the first click selected it";
    DoubleClick(Row(1));
    EXPECT_EQ(RowNames(), (Names{"a", "b", "c", "d"}));
    EXPECT_FALSE(DoubleClick(Row(3))) << "a declined double-click on a leaf is unhandled";
    // Both double-clicks on b and the one on the leaf d reached the hook, as it is asked before
    // the tree decides what to do itself.
    EXPECT_EQ(tree->doubleClicks.size(), 3u);
}

class RemovalTest : public TreeFixture {
protected:
    void SetUp() override {
        root = &Build(ThreeContainersAndALeaf());
        tree->ExpandNode(&Row(0));  // a a0 a1 b c d
    }
    FakeEntry* root = nullptr;
};

TEST_F(RemovalTest, RemoveAllChildrenTakesTheSubtreeOutOfSelectionAndFocus) {
    Click(Row(0));
    Click(Row(2), kCtrl);  // a1, focus and anchor
    // Selected are now a, a1 and d, and the focus is on d, outside the subtree about to be
    // emptied.
    Click(Row(5), kCtrl);  // d
    spy->Clear();
    FakeEntry& a = Row(0);
    a.RemoveAllChildren();
    EXPECT_EQ(SelectedNames(), (Names{"a", "d"}));
    ASSERT_EQ(spy->Count(), 1u);
    // Of the two children removed only a1 was selected, so the one message names that single
    // entry; a0 does not appear in it.
    EXPECT_EQ(spy->Last().changed.size(), 1u);
    EXPECT_EQ(FocusName(), "d");
    a.ClearChildList();
    // With a's children gone, row 1 is b. The selection is a, d and b when the root drops
    // everything.
    Click(Row(1), kCtrl);
    root->RemoveAllChildren();
    EXPECT_TRUE(SelectedNames().empty());
    EXPECT_EQ(tree->GetFocusItem(), nullptr);
    EXPECT_EQ(tree->GetAnchorItem(), nullptr);
    EXPECT_EQ(tree->GetGeometry().RowCount(), 0u);
}

TEST_F(RemovalTest, RemoveChildTakesThatSubtreeOnly) {
    // Selects a0 and b, so removing a must take a0 out of the selection with its parent and leave
    // b in.
    Click(Row(1));
    Click(Row(3), kCtrl);
    FakeEntry& a = Row(0);
    EXPECT_TRUE(root->RemoveChild(&a));
    // Row 0 is b by now; its top entry is the root, which is in no child list, so there is nothing
    // to remove.
    EXPECT_FALSE(root->RemoveChild(&Row(0).GetTopEntry())) << "the root is nobody's child";
    EXPECT_EQ(SelectedNames(), (Names{"b"}));
    EXPECT_EQ(RowNames(), (Names{"b", "c", "d"}));
}

TEST_F(RemovalTest, NewRootClearsSelectionWithOneMessage) {
    Click(Row(1));
    spy->Clear();
    // The new root is expanded but has no children, so a row count of 0 after the rebuild shows
    // that the old rows are gone.
    auto* other = new FakeEntry("other", {}, kNodeExpanded);
    other->allowOutsideExpansion = true;
    tree->nextRoot = other;
    tree->BuildHierarchy();
    EXPECT_TRUE(SelectedNames().empty());
    EXPECT_EQ(spy->Count(), 1u);
    EXPECT_EQ(tree->GetGeometry().RowCount(), 0u);
}

TEST_F(RemovalTest, AddingAnEntryToItsOwnSubtreeThrows) {
    FakeEntry& a = Row(0);
    // Accepting this would make a its own ancestor, and any walk up to the root would then go
    // round for ever. The second case is the same loop with a single entry.
    EXPECT_THROW(Child(a, 0).AddChild(&a), std::exception);
    EXPECT_THROW(a.AddChild(&a), std::exception);
}

TEST_F(RemovalTest, MovingAnEntryToAnotherParentKeepsCounts) {
    FakeEntry& a = Row(0);
    // b must be open so that the entry moved into it shows as a row and the counts of both parents
    // are put to the test.
    tree->ExpandNode(&Row(3));  // b
    FakeEntry& b = dynamic_cast<FakeEntry&>(*root->GetChildren()[1]);
    // There is no removal beforehand: adding a0 to b takes it from a. The total stays at 8 rows,
    // with one fewer under a and one more under b.
    b.AddChild(&Child(a, 0));
    EXPECT_EQ(RowNames(), (Names{"a", "a1", "b", "b0", "b1", "a0", "c", "d"}));
}

// A way for the expanded container a to lose its children and a way to give it others: x, a
// leaf, and y, a container shown expanded with its leaves y0 and y1.
class RefillTest;
struct RefillCase {
    std::string name;
    // Both steps receive the fixture because some of them need it to expand entries through the
    // tree.
    std::function<void(RefillTest& test, FakeEntry& a)> empty;
    std::function<void(RefillTest& test, FakeEntry& a)> refill;
    // GoogleTest finds this function by its name when it prints the parameter; otherwise it would
    // print the raw bytes of the struct.
    friend void PrintTo(const RefillCase& refillCase, std::ostream* out) {
        *out << refillCase.name;
    }
};

// The members are public because the lambdas of the cases below are not part of the class and call
// them from outside.
class RefillTest : public RemovalTest, public ::testing::WithParamInterface<RefillCase> {
public:
    static FakeEntry* X() { return new FakeEntry("x"); }
    static FakeEntry* Y() { return new FakeEntry("y", FakeEntry::Leaves(2, "y")); }
    void Expand(Entry& entry) { tree->ExpandNode(&entry); }
    // Child 1 is y, since each refill puts x first. It is made closed, so its two leaves show only
    // after this call.
    void ExpandY(FakeEntry& a) { Expand(Child(a, 1)); }
};

TEST_P(RefillTest, AnEntryThatLostItsChildrenShowsTheNewOnesInTheRightRows) {
    FakeEntry& a = Row(0);
    // Kept from before the first emptying, so that the check at the end can compare the vector's
    // address across both rounds.
    const auto& children = a.GetChildren();
    // The first round empties an entry with two plain leaves. The second empties the refilled one,
    // where y is open, so four rows have to go and not just two.
    for (int round = 0; round < 2; ++round) {
        GetParam().empty(*this, a);
        EXPECT_EQ(RowNames(), (Names{"a", "b", "c", "d"})) << "round " << round;
        EXPECT_EQ(a.GetChildRows(), 0u);

        GetParam().refill(*this, a);
        EXPECT_EQ(RowNames(), (Names{"a", "x", "y", "y0", "y1", "b", "c", "d"}))
            << "round " << round;
        // Four rows under a are x, y, y0 and y1. The root's 8 are those, a itself, and b, c and d.
        EXPECT_EQ(a.GetChildRows(), 4u);
        EXPECT_EQ(root->GetChildRows(), 8u);
    }
    EXPECT_EQ(&children, &a.GetChildren()) << "an entry that had children keeps its vector";
    EXPECT_EQ(children.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RefillTest,
    ::testing::Values(RefillCase{"RemoveAllThenAdd",
                                 [](RefillTest&, FakeEntry& a) { a.RemoveAllChildren(); },
                                 [](RefillTest& test, FakeEntry& a) {
                                     a.AddChild(RefillTest::X());
                                     a.AddChild(RefillTest::Y());
                                     test.ExpandY(a);
                                 }},
                      RefillCase{"RemoveEachThenAdd",
                                 [](RefillTest&, FakeEntry& a) {
                                     while (a.HasChildren()) {
                                         // Removes from the back until none is left, so the last
                                         // child goes by the single removal as well, not by a call
                                         // that drops all at once.
                                         a.RemoveChild(a.GetChildren().back().get());
                                     }
                                 },
                                 [](RefillTest& test, FakeEntry& a) {
                                     a.AddChild(RefillTest::X());
                                     a.AddChild(RefillTest::Y());
                                     test.ExpandY(a);
                                 }},
                      RefillCase{"SetNoneThenSet",
                                 [](RefillTest&, FakeEntry& a) { a.SetChildren({}); },
                                 [](RefillTest& test, FakeEntry& a) {
                                     // A null in the list is skipped and leaves no gap, so y still
                                     // becomes child 1.
                                     a.SetChildren({RefillTest::X(), nullptr, RefillTest::Y()});
                                     test.ExpandY(a);
                                 }},
                      RefillCase{"ClearThenFetchOnExpansion",
                                 [](RefillTest&, FakeEntry& a) {
                                     a.ClearChildList();
                                     // The new plan is used at the next fetch, and clearing the
                                     // list first is what allows another fetch.
                                     a.plan = FakeEntry::Children({RefillTest::X, RefillTest::Y});
                                 },
                                 [](RefillTest& test, FakeEntry& a) {
                                     // In this case clearing also closed a, so it has to be
                                     // expanded again. In the other cases a stays open while
                                     // empty, and new children show at once.
                                     test.Expand(a);
                                     test.ExpandY(a);
                                 }}),
    [](const ::testing::TestParamInfo<RefillCase>& info) { return info.param.name; });

TEST_F(RemovalTest, AnEntryThatNeverHadChildrenTakesEveryChildOperation) {
    FakeEntry& d = Row(5);
    d.RemoveAllChildren();
    // A list with nothing but null amounts to no children at all.
    d.SetChildren({nullptr});
    // Row 1 is a0, a child of a. Removing it from d must fail and leave it where it is, as the
    // unchanged row names confirm.
    EXPECT_FALSE(d.RemoveChild(&Row(1)));
    EXPECT_TRUE(d.GetChildren().empty());
    EXPECT_EQ(d.GetChildRows(), 0u);
    EXPECT_EQ(RowNames(), (Names{"a", "a0", "a1", "b", "c", "d"}));

    d.SetNodeState(kNodeExpanded);  // fetches nothing: its owner gives it children below
    d.SetChildren({nullptr, new FakeEntry("d0")});
    trackView.UpdateLayout();
    EXPECT_EQ(RowNames(), (Names{"a", "a0", "a1", "b", "c", "d", "d0"}));
}

TEST(TreeScale, HundredThousandChildrenExpandAndResolveRows) {
    vell::testing::RecordingPlatformView platform;
    vell::trackview::TrackView trackView(&platform);
    // The track view owns the tree once it is installed; the plain pointer is just for access.
    auto* tree = static_cast<vell::testing::TestTree*>(
        trackView.InstallOverlay(std::make_unique<vell::testing::TestTree>(&trackView), false));
    auto* root = new FakeEntry(
        "root",
        FakeEntry::Children({[] { return new FakeEntry("big", FakeEntry::Leaves(100000)); }}),
        kNodeExpanded);
    root->allowOutsideExpansion = true;
    tree->nextRoot = root;
    tree->BuildHierarchy();
    tree->ExpandNode(root->GetChildren()[0].get());
    const auto& g = tree->GetGeometry();
    // The root is not counted: one row for "big" and 100000 for its leaves.
    ASSERT_EQ(g.RowCount(), 100001u);
    // Row 0 is "big", so leaf n is row n + 1 and row 54321 holds leaf54320. The added 1 moves the
    // point off the border between two rows.
    auto* hit = dynamic_cast<FakeEntry*>(*g.FindEntry({5, 54321 * g.GetRowHeight() + 1}));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name, "leaf54320");
    EXPECT_EQ(g.RowOfEntry(hit), 54321u);
    // Goes over the whole tree once more, so a row count that is wrong somewhere other than at the
    // entry looked up is noticed too.
    EXPECT_TRUE(testsupport::TreeInvariantChecker::Check(*tree));
}

TEST(ChildRowIndexTest, StaysRightWhenOneChildOfManySingleRowsGrowsAndShrinks) {
    vell::hierarchyview::ChildRowIndex index;
    // While every child has one row, child i is row i, which is why Find(57) gives 57.
    for (int i = 0; i < 100; ++i) {
        index.Append(1);
    }
    EXPECT_EQ(index.Find(57), 57u);
    // Child 10 grows from 1 row to 5, so child 11 starts at 10 + 5 = 15, and whatever follows
    // moves down by 4.
    index.Change(10, 5);  // rows 10..14 are child 10's
    EXPECT_EQ(index.Find(12), 10u);
    EXPECT_EQ(index.Find(15), 11u);
    EXPECT_EQ(index.Prefix(11), 15u);
    index.Change(10, 1);
    // Child 10 is a single row again, so the numbers match once more. The added child is number
    // 100, making 101 in all.
    index.Append(1);
    EXPECT_EQ(index.Find(15), 15u);
    // Child 99 now covers rows 99 to 101, so 99 + 3 = 102 rows come before child 100.
    index.Change(99, 3);  // the prefix tree kept up while every child was a single row
    EXPECT_EQ(index.Prefix(100), 102u);
    EXPECT_EQ(index.Find(101), 99u);
    EXPECT_EQ(index.Find(102), 100u);
    // Takes out the three-row child. Child 100 moves up to index 99 and row 99, and 100 single
    // rows remain.
    index.Erase(99);
    EXPECT_EQ(index.Find(99), 99u);
    EXPECT_EQ(index.Total(), 100u);
}

TEST(ChildRowIndexTest, AgreesWithPlainSumsThroughMixedChanges) {
    vell::hierarchyview::ChildRowIndex index;
    // The model to compare with: plain[i] is the row count of child i, and prefixes are summed up
    // from it afresh at each query.
    std::vector<std::size_t> plain;
    // A fixed seed makes each run take the same steps, so a failure can be repeated.
    std::mt19937 random(7);
    for (int step = 0; step < 3000; ++step) {
        const int op = static_cast<int>(random() % 10);
        // About half the steps append, three in ten change a child, and one in ten each erase and
        // query. An empty list has to append, because the other branches divide by its size to
        // choose a child.
        if (op < 5 || plain.empty()) {
            // Mostly single rows, so the index keeps passing between its all-single-row state
            // and its prefix tree.
            const std::size_t rows = random() % 3 == 0 ? 1 + random() % 5 : 1;
            index.Append(rows);
            plain.push_back(rows);
        } else if (op < 8) {
            const std::size_t i = random() % plain.size();
            const std::size_t rows = random() % 2 == 0 ? 1 + random() % 9 : 1;
            index.Change(i, rows);
            plain[i] = rows;
        } else if (op < 9) {
            const std::size_t i = random() % plain.size();
            index.Erase(i);
            plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            // Query, which (re)builds the prefix tree so later appends take the fast path.
            std::size_t before = 0;
            for (std::size_t i = 0; i < plain.size(); ++i) {
                ASSERT_EQ(index.Prefix(i), before);
                // Each child has at least one row, so the row right after those before child i
                // belongs to child i. A child without rows would make this ambiguous.
                ASSERT_EQ(index.Find(before), i);
                std::size_t rowsBefore = 0;
                // Tries the child's last row, the other end of its range, and the overload that
                // also reports how many rows come before the child found.
                ASSERT_EQ(index.Find(before + plain[i] - 1, rowsBefore), i);
                ASSERT_EQ(rowsBefore, before);
                before += plain[i];
            }
            ASSERT_EQ(index.Total(), before);
        }
    }
}

}  // namespace

namespace {

class TypeAheadTest : public TreeFixture {
protected:
    void SetUp() override {
        Build(FakeEntry::Children({
            [] { return new FakeEntry("Apple"); },
            [] { return new FakeEntry("apricot"); },
            [] { return new FakeEntry("Banana"); },
            [] { return new FakeEntry("box", FakeEntry::Leaves(2, "bolt")); },
            [] { return new FakeEntry("cherry"); },
        }));
        // Time comes from the member now and moves only when a test calls Pause, so how fast the
        // test runs cannot end a prefix.
        tree->SetTypeAheadClock([this] { return now; });
    }
    bool Type(const std::u16string& text, Modifiers mods = {}) {
        bool handled = true;
        for (char16_t c : text) {
            moxui::ui::KeyEvent event;
            event.key = Key::kCharacter;
            event.character = c;
            event.modifiers = mods;
            // The dispatch stands before the &&, so the remaining letters are sent even after one
            // was declined. The result is true only if all were handled.
            handled = trackView.DispatchKeyEvent(event) && handled;
        }
        return handled;
    }
    // Twice the limit, so the prefix has surely lapsed, whichever way the exact limit is treated.
    void Pause() { now += vell::hierarchyview::TypeAheadBuffer::kPause * 2; }

    vell::hierarchyview::TypeAheadBuffer::Clock::time_point now{};
};

TEST_F(TypeAheadTest, LettersJumpToTheNextMatchingRowAndSelectIt) {
    // Each step goes on from the row and prefix the one before left. Within "pr", the "ap" still
    // fits Apple and nothing moves; the r then makes "apr" and leads to apricot.
    struct Step {
        const char16_t* typed;
        bool pauseBefore;
        std::string focus;
    } steps[] = {
        {u"b", false, "Banana"},    // no focus yet: searched from the top, any case
        {u"o", false, "box"},       // "bo" no longer fits Banana: the next row that does
        {u"x", false, "box"},       // "box" still fits the row reached
        {u"a", true, "Apple"},      // after a pause a new prefix; wraps round past the end
        {u"pr", false, "apricot"},  // "apr"
        {u"z", false, "apricot"},   // "aprz" fits nothing: nothing moves
        {u"C", true, "cherry"},
    };
    for (const Step& step : steps) {
        if (step.pauseBefore) {
            Pause();
        }
        EXPECT_TRUE(Type(step.typed));
        EXPECT_EQ(FocusName(), step.focus) << "after typing " << step.focus;
        EXPECT_EQ(SelectedNames(), (Names{step.focus}));
    }
    // Seven steps but five moves: Banana, box, Apple, apricot and cherry. The x and the z leave
    // the row as it is and send nothing.
    EXPECT_EQ(spy->Count(), 5u) << "one selection message per row reached";
}

// There is no pause in between, yet the repeated letter is not searched for as "bb": it moves on
// to the next row starting with b and wraps round after bolt1.
TEST_F(TypeAheadTest, RepeatingOneLetterCyclesThroughItsRows) {
    tree->ExpandNode(&Row(3));  // Apple apricot Banana box bolt0 bolt1 cherry
    Names reached;
    for (int i = 0; i < 5; ++i) {
        Type(u"b");
        reached.push_back(FocusName());
    }
    EXPECT_EQ(reached, (Names{"Banana", "box", "bolt0", "bolt1", "Banana"}));
}

TEST_F(TypeAheadTest, OtherInputStartsANewPrefixAndCollapsedRowsAreSkipped) {
    Type(u"bo");
    EXPECT_EQ(FocusName(), "box");
    // The pause has not passed here; it is the arrow key that ends the prefix. The click on row 0
    // further down does the same.
    Press(Key::kUp);  // Banana; the prefix is forgotten
    Type(u"c");
    EXPECT_EQ(FocusName(), "cherry") << "'c' alone, not 'boc'";
    Click(Row(0));
    Type(u"b");
    EXPECT_EQ(FocusName(), "Banana");
    Type(u"ol");  // "bo" reaches box; "bol" fits only the hidden children of the collapsed box
    EXPECT_EQ(FocusName(), "box");
}

// A Space key comes before its text, as the window backend reports typing.
TEST_F(TypeAheadTest, ASpaceExtendsANameBeingTypedAndOtherwiseToggles) {
    // Sends a space twice, first as the Space key and then as a character, and any other letter as
    // a character alone.
    auto typeLikeAKeyboard = [&](const std::u16string& text) {
        for (char16_t c : text) {
            if (c == u' ') {
                Press(Key::kSpace);
            }
            Type(std::u16string(1, c));
        }
    };
    Build(FakeEntry::Children({
        [] { return new FakeEntry("Shot 4"); },
        [] { return new FakeEntry("Shot 42"); },
        [] { return new FakeEntry("Shotgun"); },
        [] { return new FakeEntry("Épilogue"); },
    }));
    // "shot" and "shot 4" both fit "Shot 4", and the final 2 moves on to "Shot 42". If the Space
    // key toggled in mid-name, it would change the selection along the way.
    typeLikeAKeyboard(u"shot 42");
    EXPECT_EQ(FocusName(), "Shot 42");
    EXPECT_EQ(SelectedNames(), (Names{"Shot 42"})) << "the space kept the row selected";
    // Lets the prefix lapse, so the next space has no name to extend and acts as the plain Space
    // key.
    Pause();
    typeLikeAKeyboard(u" ");  // starts nothing: toggles the focused row as before
    EXPECT_EQ(FocusName(), "Shot 42");
    EXPECT_TRUE(SelectedNames().empty());
    Pause();
    Type(u"EPI");  // case and accents do not count
    EXPECT_EQ(FocusName(), "Épilogue");
    Pause();
    Type(u"shotg");
    EXPECT_EQ(FocusName(), "Shotgun");
}

TEST_F(TypeAheadTest, ModifiedLettersAndATreeWithoutTypeAheadAreLeftAlone) {
    EXPECT_FALSE(Type(u"c", kCtrl));
    // An empty name means that nothing has the focus.
    EXPECT_EQ(FocusName(), "");

    class Plain : public vell::testing::TestTree {
    public:
        using TestTree::TestTree;
        std::string GetTypeAheadID() const override { return {}; }
    };
    // Passing true installs the plain tree ahead of the fixture's own, so it is offered the letter
    // first.
    auto* plain =
        static_cast<Plain*>(trackView.InstallOverlay(std::make_unique<Plain>(&trackView), true));
    plain->nextRoot = new FakeEntry("other", FakeEntry::Leaves(3), kNodeExpanded);
    dynamic_cast<FakeEntry&>(*plain->nextRoot).allowOutsideExpansion = true;
    plain->BuildHierarchy();
    // The plain tree declines the letter, so the track view offers it to the next overlay.
    EXPECT_TRUE(Type(u"c"));
    EXPECT_EQ(plain->GetFocusItem(), nullptr);
    // This is the focus of the fixture's tree, which got the letter after the plain one had
    // declined it.
    EXPECT_EQ(FocusName(), "cherry");
}

}  // namespace

class SelectAllTest : public TreeFixture {
protected:
    void SetUp() override {
        Build(ThreeContainersAndALeaf());
        tree->ExpandNode(&Row(0));  // a, a0, a1, b, c, d: b's and c's leaves do not show
    }
    // Sends the letter as a character with the modifiers given. The tests that expect a refusal
    // pass others than plain Ctrl.
    bool CtrlA(Modifiers mods = kCtrl) {
        moxui::ui::KeyEvent event;
        event.key = Key::kCharacter;
        event.character = u'a';
        event.modifiers = mods;
        return trackView.DispatchKeyEvent(event);
    }
};

TEST_F(SelectAllTest, CtrlASelectsTheShownRowsTheTreeChoosesInOneChange) {
    Click(Row(5));  // d
    // Forgets the message of the click, so the count below belongs to Ctrl+A alone.
    spy->Clear();
    EXPECT_TRUE(CtrlA());
    EXPECT_EQ(SelectedNames(), (Names{"d", "a", "a0", "a1", "b", "c"}))
        << "the selection kept keeps its place, the shown rows follow";
    EXPECT_EQ(spy->Count(), 1u);
    EXPECT_EQ(FocusName(), "d") << "the focus stays";

    // A tree that selects only leaves by it: containers and hidden leaves stay out.
    tree->selectedByAll = [](const Entry& entry) {
        // Both conditions are needed: b and c have no children yet but can still expand, and a
        // already has its children.
        return !entry.CanExpand() && !entry.HasChildren();
    };
    Click(Row(3));  // b alone
    EXPECT_TRUE(CtrlA());
    // b was selected before but is not a row this tree chooses, so it drops out: Ctrl+A replaces
    // the selection and does not add to it.
    EXPECT_EQ(SelectedNames(), (Names{"a0", "a1", "d"}));
}

TEST_F(SelectAllTest, OtherModifiersAndASingleSelectTreeLeaveTheKey) {
    Click(Row(1));
    spy->Clear();
    EXPECT_FALSE(CtrlA(Modifiers(static_cast<unsigned char>(kModControl | moxui::ui::kModAlt))));
    EXPECT_FALSE(CtrlA(kCtrlShift));
    // The same key that would select six rows must now be declined, with a0 still selected and no
    // message sent.
    tree->SetIsSingleSelect(true);
    EXPECT_FALSE(CtrlA()) << "one entry at a time: the key goes on to the window";
    EXPECT_EQ(SelectedNames(), (Names{"a0"}));
    EXPECT_EQ(spy->Count(), 0u);
}

TEST_F(SelectAllTest, SelectionsMadeByKeysSaySoAndOthersDoNot) {
    // The steps run one after another, and each has to change the selection, since exactly one
    // message per step is expected.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool fromKeyboard;
    } steps[] = {
        {"a click", [this] { Click(Row(2)); }, false},
        {"Down", [this] { Press(Key::kDown); }, true},
        {"Shift+Down", [this] { Press(Key::kDown, kShift); }, true},
        {"Ctrl+A", [this] { CtrlA(); }, true},
        {"a call", [this] { tree->DoSelectEntry(&Row(0), false); }, false},
        {"type-ahead",
         [this] {
             // The type-ahead starts from a, selected by the call before it, and the next row
             // beginning with c is the closed container c.
             moxui::ui::KeyEvent event{Key::kCharacter, u'c', {}};
             trackView.DispatchKeyEvent(event);
         },
         true},
        {"a click after the keys", [this] { Click(Row(5)); }, false},
    };
    for (const Step& step : steps) {
        spy->Clear();
        step.act();
        ASSERT_EQ(spy->Count(), 1u) << step.what;
        EXPECT_EQ(spy->Last().fromKeyboard, step.fromKeyboard) << step.what;
    }
}
