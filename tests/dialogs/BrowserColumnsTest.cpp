// The file browser's Modified and Size columns in the import dialog: their headers sort the
// rows, a header's edge widens its column, and the widths come back from the settings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "moxcore/config/Localizer.h"
#include "moxcore/utility/UnicodeString.h"
#include "moxui/controls/UI_EditText.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/render/Bitmap.h"
#include "moxui/render/Canvas.h"
#include "support/ImportDialogFixture.h"
#include "support/SourceTree.h"
#include "vell/sharedui/ColumnHeader.h"

namespace dialogs_test {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

class BrowserColumnsTest : public ImportDialogTest {
protected:
    BrowserColumnsTest() {
        // The folder's name sorts after both files, so finding it in the first row in each order
        // shows that folders stay ahead of files whatever the column or direction.
        fs::create_directories(FilePath("Zed folder"));
        // Trailer is the bigger file and the older one.
        fs::last_write_time(
            FilePath("Trailer.kinemoproj"),
            fs::last_write_time(FilePath("Edit.vireoproj")) - std::chrono::hours(48));
    }
    static vell::sharedui::ColumnHeader& Header(Dialog& dialog) {
        return dynamic_cast<vell::sharedui::ColumnHeader&>(*dialog.GetNodeForID("ShellColumns"));
    }
    // The centre of header cell `cell` (0 Name, 1 Modified, 2 Size) in window coordinates.
    static moxcore::geom::PointF CellCentre(Dialog& dialog, std::size_t cell) {
        // The header gives its cells relative to itself, so the window position of the header is
        // added to reach the point the driver needs.
        const moxcore::geom::RectF at = Header(dialog).UI_GetWindowRectF();
        const moxcore::geom::RectF box = Header(dialog).CellRects().at(cell);
        return {at.left + box.left + box.width / 2, at.top + box.top + box.height / 2};
    }
    // Reads the names from the entries below the browser's first root folder, in child order, so a
    // sort has to reorder the entries themselves to be seen here.
    static Texts FolderRows(Dialog& dialog) {
        Texts rows;
        const auto& root = *Browser(dialog).GetRootEntry()->GetChildren().at(0);
        for (const auto& child : root.GetChildren()) {
            std::u16string text;
            child->GetNodeText(0, text);
            rows.push_back(moxcore::utility::UTF16to8(text));
        }
        return rows;
    }
};

TEST_F(BrowserColumnsTest, AHeaderSortsTheRowsAndASecondClickReversesThem) {
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog = MakeDialog(servers);
    Texts seen;
    Run(*dialog, [&](ImportDialogPerson& person) {
        const Texts byName = {"Zed folder", "Edit.vireoproj", "Trailer.kinemoproj"};
        EXPECT_EQ(FolderRows(*dialog), byName) << "natural name order first";
        // Picked before any sorting, so that the checks after the loop can show that the selection
        // and the opened project survive the reordering.
        person.PickProject(u"Trailer.kinemoproj");
        // Wide enough for every column to show beside the name.
        person.driver.Resize(900, 500);
        const struct {
            std::size_t cell;
            Texts rows;
        } clicks[] = {
            {1, {"Zed folder", "Trailer.kinemoproj", "Edit.vireoproj"}},  // oldest first
            {1, {"Zed folder", "Edit.vireoproj", "Trailer.kinemoproj"}},  // newest first
            {2, {"Zed folder", "Edit.vireoproj", "Trailer.kinemoproj"}},  // smallest first
            {2, {"Zed folder", "Trailer.kinemoproj", "Edit.vireoproj"}},  // biggest first
            {0, byName},
            {0, {"Zed folder", "Trailer.kinemoproj", "Edit.vireoproj"}},  // names backwards
        };
        // The clicks build on each other: the first on a column sorts it upwards, and a second on
        // the same column reverses it. Changing the order of the list would change the expected
        // rows. The fifth click returns to Name and sorts upwards again, although Size was last
        // sorted downwards.
        for (const auto& click : clicks) {
            SCOPED_TRACE(click.cell);
            // A miss leaves the lambda at once, since the later rows would be wrong only because
            // this click did not happen.
            ASSERT_TRUE(person.driver.Click(CellCentre(*dialog, click.cell)));
            EXPECT_EQ(FolderRows(*dialog), click.rows);
        }
        // The entries stay themselves: the picked project is still selected and shown.
        EXPECT_EQ(Browser(*dialog).SelectedFiles().size(), 1u);
        EXPECT_FALSE(dialog->GetTesselTrackView()->GetRootEntry()->GetChildren().empty());
    });
}

TEST_F(BrowserColumnsTest, DraggingAHeadersEdgeWidensItsColumnAndTheSettingsKeepIt) {
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog = MakeDialog(servers);
    // The widths are those of Modified and Size, in that order; Name has none of its own and takes
    // the remaining room.
    EXPECT_EQ(Browser(*dialog).GetColumnWidths(), (std::vector<float>{72.0f, 64.0f}));
    std::vector<float> heard;
    Run(*dialog, [&](ImportDialogPerson& person) {
        const moxcore::geom::RectF at = Header(*dialog).UI_GetWindowRectF();
        // Modified is resized by its left edge, so dragging to the left widens it and dragging to
        // the right narrows it.
        const float edge = at.left + Header(*dialog).CellRects().at(1).left;
        // Moving 30 to the left asks for 102. The next drag has to start at the moved edge and
        // goes 530 to the right, far past the least width, to reach the limit.
        person.driver.Drag({edge, at.top + 5}, {edge - 30, at.top + 5});
        person.driver.Drag({edge - 30, at.top + 5}, {edge + 500, at.top + 5});
        // Taken between the drags, because the next one changes the width again.
        heard = Browser(*dialog).GetColumnWidths();
        // At the least width the edge lies to the right of where it began. Dragging 32 back from
        // there restores exactly 72, which corresponds to a least width of 40.
        person.driver.Drag({edge + 32, at.top + 5}, {edge, at.top + 5});
    });
    EXPECT_EQ(heard, (std::vector<float>{vell::sharedui::ColumnHeader::kMinWidth, 64.0f}))
        << "no narrower than the least width";
    // Back at the defaults, so the save that follows has nothing to store.
    EXPECT_EQ(Browser(*dialog).GetColumnWidths(), (std::vector<float>{72.0f, 64.0f}));
    dialog->SaveSettings();
    EXPECT_FALSE(settings.Has("tesselui.browserColumns")) << "the defaults need no key";

    // The widths are put straight into the settings, and a second dialog must pick them up when it
    // is made. Both values are exact in binary floating point, so they can be compared for
    // equality.
    moxcore::proplist::PropList& saved = settings.SetList("tesselui.browserColumns");
    saved.SetFloat("modified", 120.0f);
    saved.SetFloat("size", 55.5f);
    DialogPtr restored = MakeDialog(servers);
    EXPECT_EQ(Browser(*restored).GetColumnWidths(), (std::vector<float>{120.0f, 55.5f}));
    restored->SaveSettings();
    const auto* kept = settings.GetList("tesselui.browserColumns");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetFloat("modified"), 120.0f);
    EXPECT_EQ(kept->GetFloat("size"), 55.5f);
}

// Each column is judged by itself. A width that is too small, not a number or of the wrong type
// falls back to that column's default, 72 or 64, while a far too large one is cut to 400 and
// leaves the other column at its default.
TEST_F(BrowserColumnsTest, WidthsThatCannotBeShownGiveTheDefaults) {
    tesselui::ServerList servers = BuiltInServers();
    const struct {
        const char* name;
        std::function<void(moxcore::proplist::PropList&)> write;
        std::vector<float> widths;
    } cases[] = {
        {"too narrow and not a number",
         [](auto& list) {
             // Unlike a drag, which stops at the least width, a stored width below it is dropped
             // in favour of the default.
             list.SetFloat("modified", 3.0f);
             list.SetFloat("size", std::numeric_limits<float>::quiet_NaN());
         },
         {72.0f, 64.0f}},
        {"of another type",
         [](auto& list) { list.SetUString("modified", u"wide"); },
         {72.0f, 64.0f}},
        {"far too wide", [](auto& list) { list.SetFloat("size", 1e9f); }, {72.0f, 400.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the list first, so a key written by the previous case cannot influence this one.
        settings.Remove("tesselui.browserColumns");
        c.write(settings.SetList("tesselui.browserColumns"));
        DialogPtr dialog = MakeDialog(servers);
        EXPECT_EQ(Browser(*dialog).GetColumnWidths(), c.widths);
    }
}

// At the default size the name keeps its room and Size gives way; a wider dialog shows it again.
// Both locales: the hint of the search field fits, and the headers leave the label alone.
TEST_F(BrowserColumnsTest, AtTheDefaultSizeTheNameKeepsItsRoomAndTheHintFits) {
    tesselui::ServerList servers = BuiltInServers();
    for (const char* locale : {"", "fr_FR.txt"}) {
        SCOPED_TRACE(locale);
        // The localizer is shared by the whole process, so each pass starts from the built-in
        // texts; the first pass, with an empty locale, stays with them. The dialog is made only
        // after the texts are in place.
        moxcore::config::Localizer::Get().Reset();
        if (*locale != 0) {
            moxcore::config::Localizer::Get().LoadFile(
                moxcore::filesupport::File(testsupport::SourceDir() / "import" / "locales" /
                                           locale),
                "fr_FR");
        }
        DialogPtr dialog = MakeDialog(servers);
        Run(*dialog, [&](ImportDialogPerson& person) {
            auto& browser = Browser(*dialog);
            // Asked anew at each use, because resizing and dragging move the cells.
            const auto cells = [&] { return Header(*dialog).CellRects(); };
            // A shown width of 0 means that the column is hidden. The width the person chose is
            // kept separately and comes back when there is room.
            EXPECT_EQ(browser.GetShownColumnWidths(), (std::vector<float>{72.0f, 0.0f}));
            EXPECT_GE(browser.GetSharedRowWidth() - 72.0f,
                      vell::hierarchyview::TreeControlBase::kMinNameWidth);
            EXPECT_EQ(cells().at(2).width, 0.0f) << "no header over a column not shown";
            // The centre of a cell without width lies on a border, so a neighbouring header may
            // well take the click. The test objects only when the click ends in sorting by Size.
            EXPECT_FALSE(person.driver.Click(CellCentre(*dialog, 2)) &&
                         browser.GetSortColumn() ==
                             vell::sharedui::FileTypeFilter::SortColumn::kSize);

            // The label's text ends before the Name header starts.
            const auto& label =
                dynamic_cast<const moxui::controls::UI_StaticText&>(*dialog->GetNodeForID("Stat1"));
            // A canvas needs a bitmap to draw on, but here it only measures text, so one pixel is
            // enough.
            moxui::render::Bitmap scratch(1, 1);
            moxui::render::Canvas canvas(scratch);
            moxui::render::TextStyle labelStyle;
            labelStyle.size = label.GetFontSize();
            // The text is measured because the label's own box may be wider than the words in it.
            const float labelEnd =
                label.UI_GetWindowRectF().left + canvas.MeasureText(label.GetValue(), labelStyle).x;
            EXPECT_LT(labelEnd, Header(*dialog).UI_GetWindowRectF().left + cells().at(0).left);

            const auto& field =
                dynamic_cast<const moxui::controls::UI_EditText&>(*dialog->GetNodeForID("Search"));
            const float hintWidth =
                field.UI_GetLocalRectF(false).width - 1 - field.GetTextLeft() - 2;
            // Text that is too long for the width would come back shortened, so getting the whole
            // placeholder back means that it fits.
            EXPECT_EQ(canvas.FitText(field.GetPlaceholder(), hintWidth, field.GetTextStyle()),
                      field.GetPlaceholder());

            person.driver.Resize(900, 500);
            EXPECT_EQ(browser.GetShownColumnWidths(), (std::vector<float>{72.0f, 64.0f}));
            EXPECT_GT(cells().at(2).width, 0.0f);
            // Narrow again after the wide layout, to show that hiding works on a resize and not
            // just when the dialog first opens.
            person.driver.Resize(595, 452);
            EXPECT_EQ(browser.GetShownColumnWidths(), (std::vector<float>{72.0f, 0.0f}));

            // Widening Modified stops where the name would lose its room, so it never vanishes
            // under the pointer.
            const moxcore::geom::RectF at = Header(*dialog).UI_GetWindowRectF();
            const float edge = at.left + cells().at(1).left;
            // This asks for 300 more, that is 372 for Modified, which is meant to be more than the
            // row can give.
            person.driver.Drag({edge, at.top + 5}, {edge - 300, at.top + 5});
            const float widest =
                browser.GetSharedRowWidth() - vell::hierarchyview::TreeControlBase::kMinNameWidth;
            // The stored width must be the limited one too. If it kept the 372 asked for, the
            // shown and the chosen width would part, and the column could be hidden for lack of
            // room.
            EXPECT_EQ(browser.GetColumnWidths().at(0), widest);
            EXPECT_EQ(browser.GetShownColumnWidths().at(0), widest);
        });
    }
}

TEST_F(BrowserColumnsTest, TheSelectDialogShowsNoHeadersWithItsHiddenBrowser) {
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog = MakeSelectDialog(servers, FilePath("Trailer.kinemoproj"));
    // This dialog is never run, so its first layout is triggered by hand before the visibility is
    // read.
    dialog->DoInitialSizing();
    EXPECT_FALSE(dialog->GetNodeForID("ShellColumns")->UI_IsVisible());
    // The import dialog is the counterpart: it shows that the headers are hidden because of the
    // kind of dialog, not because a dialog that has not been run hides them.
    DialogPtr import = MakeDialog(servers);
    EXPECT_TRUE(import->GetNodeForID("ShellColumns")->UI_IsVisible());
}

}  // namespace
}  // namespace dialogs_test
