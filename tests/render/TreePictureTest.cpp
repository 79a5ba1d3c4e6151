// Pictures of a tree control in a scroll view: selection highlight, twisties, images, the focus
// row, and only the rows that show being painted.
#include <gtest/gtest.h>

#include "PictureCheck.h"
#include "TreeSupport.h"
#include "moxui/render/Palette.h"
#include "moxui/render/Renderer.h"
#include "moxui/render/Theme.h"
#include "vell/hierarchyview/HierarchyGeometry.h"

namespace render_test {
namespace {

namespace theme = moxui::render::theme;
using moxui::render::RenderWindow;
using vell::hierarchyview::HierarchyEntryBase;

// Paints trees inside a scroll view and judges the pictures by counting pixels near a known
// colour, or measuring ink, in rectangles taken from the tree's own geometry. That geometry is in
// the tree's coordinates, so the helpers convert it to window coordinates before a picture is
// sampled. Row numbers count the rows that show, so expanding a container renumbers those below
// it. The focus is part of what is tested, as it alters both the highlight and the row frame. The
// large tree is checked differently: its entries log each name read, which tells which rows a
// paint touched.
class TreePictureTest : public ::testing::Test {
protected:
    // Rows: "Shots" (a container with two sources), then "Edit 1" .. "Edit 7".
    TreePictureTest() {
        HierarchyEntryBase::Ptr root(new PaintEntry("root"));
        container = new PaintEntry("Shots", vell::utility::kFolderImage);
        container->AddChild(new PaintEntry("Shot A", vell::utility::kKinemoCompositionImage));
        container->AddChild(new PaintEntry("Shot B", vell::utility::kKinemoCompositionImage));
        root->AddChild(container);
        // While "Shots" is collapsed, row 0 is the container and rows 1 to 7 are "Edit 1" to "Edit
        // 7". Once it is expanded, rows 1 and 2 are its sources and "Edit 1" moves to row 3.
        for (int i = 1; i <= 7; ++i) {
            root->AddChild(
                new PaintEntry("Edit " + std::to_string(i), vell::utility::kVireoSequenceImage));
        }
        tree = &InstallTree(*window.platform, root);
    }

    HierarchyEntryBase* Row(std::size_t row) const {
        HierarchyEntryBase* entry = tree->GetGeometry().EntryAtRow(row);
        // A null entry fails the test with its row number; EXPECT is used because ASSERT cannot
        // appear in a function that returns a value.
        EXPECT_NE(entry, nullptr) << row;
        return entry;
    }
    // An entry's row band in window coordinates, within the scroll view.
    RectF Band(std::size_t row) const {
        const RectF r = tree->GetGeometry().RowRect(row);
        const moxcore::geom::PointF origin = window.platform->ConvertToWindow({0, r.top});
        const RectF view = window.scroll->UI_GetWindowRectF();
        // The insets keep the view's frame, the scroll bar and the edges of neighbouring rows out
        // of the count. The sides come from the view and only the height from the row, so the band
        // covers the visible width.
        return {view.left + 3, origin.y + 1, view.width - 6 - theme::kScrollBarWidth, r.height - 2};
    }
    RectF InWindow(const RectF& trackRect) const {
        const moxcore::geom::PointF origin =
            window.platform->ConvertToWindow({trackRect.left, trackRect.top});
        // Only the corner is converted; the size carries over because the move to window
        // coordinates is a shift.
        return {origin.x, origin.y, trackRect.width, trackRect.height};
    }
    int Selected(const Bitmap& picture, std::size_t row, Color color) const {
        return CountNear(picture, Band(row), color, 10);
    }

    TreeWindow window;
    PaintEntry* container = nullptr;
    PaintTree* tree = nullptr;
};

TEST_F(TreePictureTest, SelectedRowsAreHighlightedAndOnlyThey) {
    tree->DoSelectEntry(Row(1), false);
    // Passing true adds to the selection, so row 1 stays selected beside row 3.
    tree->DoSelectEntry(Row(3), true);
    window.dialog->UI_SetFocus(window.platform.get());
    const Bitmap focused = RenderWindow(*window.dialog);
    // The rows are alike in size, so the area of one band serves as the measure for each of them.
    const float band = Band(1).width * Band(1).height;
    for (std::size_t row = 0; row < 6; ++row) {
        const bool selected = row == 1 || row == 3;
        const int accent = Selected(focused, row, moxui::render::Palette::Light().selection);
        if (selected) {
            // The image and the text cover part of the highlight, so 60% of the band is asked for,
            // not all of it.
            EXPECT_GT(accent, band * 0.6f) << "row " << row << " is not highlighted";
        } else {
            EXPECT_EQ(accent, 0) << "row " << row << " is highlighted";
        }
    }
    // Without the keyboard focus the same rows show the quieter highlight.
    window.dialog->UI_SetFocus(nullptr);
    const Bitmap unfocused = RenderWindow(*window.dialog);
    // The focused colour must be gone altogether; checking only for the quieter one would let a
    // mixture of both pass.
    EXPECT_EQ(Selected(unfocused, 1, moxui::render::Palette::Light().selection), 0);
    EXPECT_GT(Selected(unfocused, 1, moxui::render::Palette::Light().inactiveSelection),
              band * 0.6f);
    EXPECT_GT(Selected(unfocused, 3, moxui::render::Palette::Light().inactiveSelection),
              band * 0.6f);
    EXPECT_EQ(Selected(unfocused, 2, moxui::render::Palette::Light().inactiveSelection), 0);
}

TEST_F(TreePictureTest, OnlyContainersHaveATwistyAndItTurnsWhenExpanded) {
    const vell::hierarchyview::HierarchyGeometry& g = tree->GetGeometry();
    // Gives the bounds of whatever stands out from the view's background where the twisty belongs,
    // or nothing if that place is blank. The shape of the bounds then tells which way the twisty
    // points.
    const auto twistyInk = [&](const Bitmap& picture, const HierarchyEntryBase* entry) {
        // Inset: the scroll view's frame runs along the left edge of the first level.
        return InkBounds(picture, Shrunk(InWindow(g.TwistyRect(entry)), 2),
                         moxui::render::Palette::Light().viewBackground, 40);
    };
    const Bitmap collapsed = RenderWindow(*window.dialog);
    const std::optional<RectF> closed = twistyInk(collapsed, container);
    ASSERT_TRUE(closed) << "the container has no twisty";
    EXPECT_GT(closed->height, closed->width) << "a closed twisty points right";
    EXPECT_FALSE(twistyInk(collapsed, Row(1))) << "a source has a twisty";

    // From here Row(1) is "Shot A", no longer "Edit 1", so the row has to be looked up again after
    // expanding.
    tree->ExpandNode(container);
    const Bitmap expanded = RenderWindow(*window.dialog);
    const std::optional<RectF> open = twistyInk(expanded, container);
    ASSERT_TRUE(open);
    EXPECT_GT(open->width, open->height) << "an open twisty points down";
    // The children show one level in, under their container.
    const HierarchyEntryBase* child = Row(1);
    // Depth counts from 0 at the top level, so a child of "Shots" is at 1.
    EXPECT_EQ(g.Depth(child), 1u);
    EXPECT_FALSE(twistyInk(expanded, child));
}

TEST_F(TreePictureTest, EachRowShowsItsImageAndItsText) {
    const vell::hierarchyview::HierarchyGeometry& g = tree->GetGeometry();
    const Bitmap picture = RenderWindow(*window.dialog);
    struct Case {
        std::size_t row;
        Color signature;  // a colour only that image has
    };
    for (const Case& c : {Case{0, 0xFFF2C24B}, Case{1, 0xFF5A8FD8}}) {
        const HierarchyEntryBase* entry = Row(c.row);
        EXPECT_GT(CountNear(picture, InWindow(g.ImageRect(entry)), c.signature, 6), 20)
            << "row " << c.row;
        const RectF text = InWindow(g.TextRect(entry));
        // Only the first 60 units are searched, since the text starts at the left of its
        // rectangle.
        EXPECT_LT(DarkestLuminance(picture, {text.left, text.top, 60, text.height}), 90)
            << "row " << c.row << " shows no text";
    }
}

// An entry that marks part of its text, as a search's match does.
class MarkedEntry : public PaintEntry {
public:
    MarkedEntry(std::string name, std::vector<moxcore::utility::TextRange> marks)
        : PaintEntry(std::move(name)), marks(std::move(marks)) {}
    // Returns a copy, so the entry's own marks stay as they were given.
    std::vector<moxcore::utility::TextRange> GetNodeTextMarks() const override { return marks; }
    std::vector<moxcore::utility::TextRange> marks;
};

TEST(TreeMarksPicture, OnlyTheMarkedTextIsPaintedBehindAndStillShows) {
    TreeWindow window;
    HierarchyEntryBase::Ptr root(new PaintEntry("root"));
    // The range is a start and a length: in "Shot Roll" the letters from index 5, four of them,
    // are the second word.
    root->AddChild(new MarkedEntry("Shot Roll", {{5, 4}}));  // "Roll"
    // The same text without marks shows that the colour comes from the range and not from the
    // words; the next entry does the same for an empty list of marks.
    root->AddChild(new PaintEntry("Shot Roll"));
    root->AddChild(new MarkedEntry("Plain", {}));
    PaintTree& tree = InstallTree(*window.platform, root);
    const vell::hierarchyview::HierarchyGeometry& g = tree.GetGeometry();
    const auto inWindow = [&](const RectF& r) {
        const moxcore::geom::PointF origin = window.platform->ConvertToWindow({r.left, r.top});
        return RectF{origin.x, origin.y, r.width, r.height};
    };
    const Color mark = 0xFFFFE27A;
    const Bitmap picture = RenderWindow(*window.dialog);
    const RectF marked = inWindow(g.TextRect(g.EntryAtRow(0)));
    // "Shot " comes first, unmarked; the band behind "Roll" holds its letters' ink too.
    const RectF before{marked.left, marked.top, 20, marked.height};
    // Starts 8 units after the end of the strip before it, so neither strip depends on exactly
    // where the first marked letter falls.
    const RectF after{marked.left + 28, marked.top, 40, marked.height};
    EXPECT_EQ(CountNear(picture, before, mark, 6), 0);
    EXPECT_GT(CountNear(picture, after, mark, 6), 100);
    EXPECT_LT(DarkestLuminance(picture, after), 90) << "the marked text does not show";
    for (std::size_t row : {1u, 2u}) {
        EXPECT_EQ(CountNear(picture, inWindow(g.TextRect(g.EntryAtRow(row))), mark, 6), 0)
            << "row " << row << " is marked";
    }
    // On a selected row in a focused view the mark is a veil over the accent instead.
    tree.DoSelectEntry(g.EntryAtRow(0), false);
    window.dialog->UI_SetFocus(window.platform.get());
    const Bitmap selected = RenderWindow(*window.dialog);
    EXPECT_EQ(CountNear(selected, after, mark, 6), 0);
    EXPECT_GT(CountNear(selected, after, moxui::render::Palette::Light().selection, 6), 0);
    // The veil lightens the accent, so the marked part is brighter on average than the unmarked
    // part of the same selected row.
    EXPECT_GT(MeanLuminance(selected, after), MeanLuminance(selected, before));
}

TEST_F(TreePictureTest, TheFocusRowIsFramedWhileTheViewHasTheFocus) {
    tree->SetFocusItem(Row(2), false);
    const RectF row = InWindow(tree->GetGeometry().RowRect(2));
    const RectF view = window.scroll->UI_GetWindowRectF();
    // The ring is opaque: its own colour over the white view.
    const Color kRingOnWhite = moxui::render::Palette::Light().focusRing;
    // Samples a strip one unit high, 40 units in from both sides of the view, so the view's own
    // frame is not counted as part of the ring.
    const auto ring = [&](const Bitmap& picture, float top) {
        return CountNear(picture, {view.left + 40, top, view.width - 80, 1}, kRingOnWhite, 24);
    };
    const float inner = view.width - 80;
    const Bitmap unfocused = RenderWindow(*window.dialog);
    EXPECT_EQ(ring(unfocused, row.top), 0);
    window.dialog->UI_SetFocus(window.platform.get());
    const Bitmap focused = RenderWindow(*window.dialog);
    EXPECT_GT(ring(focused, row.top), inner * 0.9f) << "no top edge";
    // Bottom() is the first position past the row, so its last line lies one unit higher.
    EXPECT_GT(ring(focused, row.Bottom() - 1), inner * 0.9f) << "no bottom edge";
    // A row filled with the ring's colour would pass both edge checks; the empty middle rules that
    // out.
    EXPECT_EQ(ring(focused, row.top + row.height / 2), 0) << "the ring is a frame";
    EXPECT_EQ(ring(focused, InWindow(tree->GetGeometry().RowRect(4)).top), 0)
        << "another row is framed";
}

class LargeTreePictureTest : public ::testing::Test {
protected:
    LargeTreePictureTest() {
        HierarchyEntryBase::Ptr root(new PaintEntry("root"));
        std::vector<HierarchyEntryBase::Ptr> rows;
        rows.reserve(kRows);
        for (std::size_t i = 0; i < kRows; ++i) {
            rows.emplace_back(new PaintEntry("row " + std::to_string(i), nullptr, &reads));
        }
        // Hands over all the rows in one call, where the smaller trees add theirs one by one.
        root->SetChildren(std::move(rows));
        tree = &InstallTree(*window.platform, root);
    }

    static constexpr std::size_t kRows = 100000;
    // The entries hold a pointer to this log. Declared before the window, it is destroyed after
    // it, so it outlives the tree installed there.
    TextReads reads;
    TreeWindow window;
    PaintTree* tree = nullptr;
};

TEST_F(LargeTreePictureTest, AFrameReadsOnlyTheRowsThatShow) {
    ASSERT_EQ(tree->GetGeometry().RowCount(), kRows);
    // Forgets the names read while the tree was being installed, so that only the paint is
    // measured.
    reads.names.clear();
    RenderWindow(*window.dialog);
    // Ten rows fit in the view; a partly shown row at the bottom may be painted too.
    EXPECT_LE(reads.names.size(), 11u);
    // ASSERT stops the test here, as front() on an empty list is undefined.
    ASSERT_FALSE(reads.names.empty());
    EXPECT_EQ(reads.names.front(), "row 0");

    // Scrolled to the middle: the rows painted are the ones there.
    window.scroll->SetScrollOffset({0, 18.0f * 50000});
    window.platform->UpdateViewPort();
    // Cleared after the viewport update as well, so any names read by scrolling are not taken for
    // painted rows.
    reads.names.clear();
    RenderWindow(*window.dialog);
    EXPECT_LE(reads.names.size(), 11u);
    ASSERT_FALSE(reads.names.empty());
    EXPECT_EQ(reads.names.front(), "row 50000");
}

}  // namespace
}  // namespace render_test
