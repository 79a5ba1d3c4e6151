// SelectSourcesFromProject and its one-pane dialog, through the headless backend.
#include <gtest/gtest.h>

#include "InteractiveFixture.h"
#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/Error.h"
#include "moxcore/utility/Guid.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/controls/UI_ScrollView.h"
#include "tessel/ProjectGenerator.h"
#include "tesselui/InteractiveImport.h"
#include "tesselui/SelectSources.h"
#include "tesselui/SelectTesselSourceDialog.h"
#include "tesselui/TesselTrackView.h"
#include "vell/hierarchyview/HierarchyGeometry.h"

namespace tesselui::testing {
namespace {

using moxcore::utility::Guid;

// The first four are the identifiers expected back for the rows of the same names in
// Trailer.kinemoproj. The kEarlier pair stands for entries the caller's list already holds before
// the call.
const Guid kTitleCard("a1000000-0000-4000-8000-000000000002");
const Guid kCreditsRoll("a1000000-0000-4000-8000-000000000003");
const Guid kOpeningShot("a1000000-0000-4000-8000-000000000004");
const Guid kSparkBurst("a1000000-0000-4000-8000-000000000007");
const Guid kEarlier1("c3000000-0000-4000-8000-000000000001");
const Guid kEarlier2("c3000000-0000-4000-8000-000000000002");

class SelectSourcesTest : public InteractiveTest {
protected:
    // Uses the first server and its number, and passes the fixture's settings, so a window
    // position saved by an earlier dialog in the same test is seen here.
    bool Select(SourceIdList& ids) {
        return SelectSourcesFromProject(
            servers.front().first, servers.front().second, hostWindow.get(),
            moxcore::filesupport::File(FilePath("Trailer.kinemoproj")), settings, ids);
    }
};

TEST_F(SelectSourcesTest, OkAppendsTheIdentifiersInSelectionOrder) {
    // The steps are registered before Select is called, because the dialog opens and closes within
    // that call.
    WhenShown([](DialogPerson& person) {
        EXPECT_NE(dynamic_cast<SelectTesselSourceDialog*>(&person.dialog), nullptr);
        // The plain click begins the selection and the Control clicks add to it, so three rows are
        // selected when OK is pressed.
        person.tree.Click({u"Main Titles", u"Credits Roll"});
        person.tree.Click({u"Opening Shot"}, moxui::ui::Modifiers(moxui::ui::kModControl));
        person.tree.Click({u"Effects", u"Particles", u"Spark Burst"},
                          moxui::ui::Modifiers(moxui::ui::kModControl));
        person.Ok();
    });
    // The list starts with two entries and must end with five: the old ones in front, then the
    // three new ones in the order they were clicked.
    SourceIdList ids = {kEarlier1, kEarlier2};
    ASSERT_TRUE(Select(ids));
    EXPECT_EQ(ids, (SourceIdList{kEarlier1, kEarlier2, kCreditsRoll, kOpeningShot, kSparkBurst}));
    // The project the OK handling opened for the dialog is not left open.
    EXPECT_EQ(OpenProjects(), 0u);
}

TEST_F(SelectSourcesTest, CancelKeepsTheListAsItWas) {
    WhenShown([](DialogPerson& person) {
        person.tree.Click({u"Opening Shot"});
        person.Cancel();
    });
    // A list that is not empty shows that cancelling neither clears it nor adds to it.
    SourceIdList ids = {kEarlier1};
    EXPECT_FALSE(Select(ids));
    EXPECT_EQ(ids, SourceIdList{kEarlier1});
    EXPECT_EQ(OpenProjects(), 0u);
    // The window geometry is saved on Cancel too, not just on OK.
    EXPECT_NE(settings.Find(TesselImportDialog::kGeometryKey), nullptr);
}

TEST_F(SelectSourcesTest, DoubleClickEndsTheDialogAsOkDoes) {
    WhenShown([](DialogPerson& person) {
        // There is no call to Ok here: the double click alone has to select the row and close the
        // dialog, or Select would not return true.
        person.tree.DoubleClick({u"Main Titles", u"Title Card"});
    });
    SourceIdList ids = {kEarlier1, kEarlier2};
    ASSERT_TRUE(Select(ids));
    EXPECT_EQ(ids, (SourceIdList{kEarlier1, kEarlier2, kTitleCard}));
    EXPECT_EQ(OpenProjects(), 0u);
}

TEST_F(SelectSourcesTest, OneServerOnePaneAndTheSingleServerTitle) {
    WhenShown([](DialogPerson& person) {
        EXPECT_FALSE(person.browser.has_value());
        EXPECT_EQ(person.dialog.GetNodeForID("ServerPopup"), nullptr);
        // Stat1 still exists and is merely hidden, whereas ServerPopup must not be in the dialog
        // at all.
        EXPECT_FALSE(person.dialog.GetNodeForID("Stat1")->UI_IsVisible());
        EXPECT_EQ(person.dialog.GetNodeForID("Stat2")->UI_GetLocalRectF().top, 6.0f - 44.0f);
        EXPECT_NE(person.dialog.UI_GetTitle(), u"Import Tessel Source");
        EXPECT_FALSE(person.dialog.GetNodeForID("OkButton")->UI_IsEnabled());
        EXPECT_THROW(person.Ok(), moxcore::utility::Error);  // nothing selected: OK is disabled
        // The refused OK leaves the dialog open, so it still has to be cancelled for Select to
        // return.
        person.Cancel();
    });
    SourceIdList ids;
    EXPECT_FALSE(Select(ids));
    EXPECT_EQ(DialogsShown(), 1);
}

TEST_F(SelectSourcesTest, AProjectTheServerCannotOpenGivesOneAlertAndNoDialog) {
    // This step must never run; the zero from DialogsShown below confirms that the failure came
    // before a dialog was opened.
    WhenShown([](DialogPerson&) { FAIL() << "no dialog may be shown"; });
    SourceIdList ids = {kEarlier1};
    // Called directly because Select always names Trailer.kinemoproj.
    EXPECT_FALSE(SelectSourcesFromProject(
        servers.front().first, servers.front().second, hostWindow.get(),
        moxcore::filesupport::File(FilePath("Gone.kinemoproj")), settings, ids));
    EXPECT_EQ(ids, SourceIdList{kEarlier1});
    EXPECT_EQ(AlertCount(), 1u);
    EXPECT_EQ(DialogsShown(), 0);
    EXPECT_EQ(OpenProjects(), 0u);
}

// The import dialog and the select dialog keep one window rectangle between them.
TEST_F(SelectSourcesTest, OpensWhereTheImportDialogClosedAndStretchesTheTree) {
    // Filled in by the first dialog's steps and read by the second's, so it has to outlive both
    // callbacks.
    moxcore::geom::Rect32 importWindow;
    WhenShown([&](DialogPerson& person) {
        person.driver.Move(140, 90);
        person.driver.Resize(800, 600);
        // Read after the move and resize but before Cancel, while the window still has its final
        // rectangle.
        importWindow = person.dialog.UI_GetGlobalStructureRect();
        person.Cancel();
    });
    tessel::Server server;
    tessel::Project project;
    SourceSelection selection;
    // Cancelling makes this return false, but it still writes the geometry into settings, which
    // Select passes on to the second dialog.
    ASSERT_FALSE(
        ImportTesselSource(servers, hostWindow.get(), &settings, server, project, selection));
    // Confirms that the resize took effect; otherwise the second dialog could match a window that
    // never changed.
    EXPECT_EQ(importWindow.width, 800);

    WhenShown([&](DialogPerson& person) {
        const auto window = person.dialog.UI_GetGlobalStructureRect();
        EXPECT_EQ(window.left, importWindow.left);
        EXPECT_EQ(window.top, importWindow.top);
        EXPECT_EQ(window.width, 800);
        EXPECT_EQ(window.height, 600);
        // CompView keeps its margins to the right and bottom edges of the 288 x 404 layout.
        const auto tree = person.dialog.GetNodeForID("CompView")->UI_GetLocalRectF();
        // The extra window size goes to the tree in full: the width is 260 + 512 = 772 and the
        // height 340 + 196 = 536.
        EXPECT_FLOAT_EQ(tree.width, 260.0f + (800.0f - 288.0f));
        EXPECT_FLOAT_EQ(tree.height, 340.0f + (600.0f - 404.0f));
        person.Cancel();
    });
    SourceIdList ids;
    EXPECT_FALSE(Select(ids));
}

// A project opened at construction is laid out before the first event: the wheel reaches the
// last row before anything is expanded.
TEST_F(SelectSourcesTest, ALongProjectCanBeScrolledToItsLastRow) {
    const auto big = FilePath("Long.kinemoproj");
    // The 500 rows make the content taller than the view, so there is something to scroll.
    moxcore::proplist::WritePropListFile(tessel::GenerateProject({.items = 500}),
                                         moxcore::filesupport::File(big));
    WhenShown([](DialogPerson& person) {
        auto* tree = person.dialog.GetTesselTrackView();
        const auto& geometry = tree->GetGeometry();
        ASSERT_EQ(geometry.RowCount(), 500u);
        auto* scroll = dynamic_cast<moxui::controls::UI_ScrollView*>(
            person.dialog.GetNodeForID("CompView").get());
        ASSERT_NE(scroll, nullptr);
        const moxcore::geom::RectF shown = scroll->UI_GetWindowRectF();
        // The pointer has to be over the view for the wheel to reach it, hence a point 20 units
        // inside its corner. The offset must then stop at the end of the content.
        person.driver.Wheel({shown.left + 20, shown.top + 20}, -1000.0f);  // far past the end
        EXPECT_EQ(scroll->GetContentSize().y, 500 * geometry.GetRowHeight());
        // Rows count from 0, so row 499 is the last of 500.
        const moxcore::geom::RectF last = geometry.RowRect(geometry.EntryAtRow(499));
        const float offset = scroll->GetScrollOffset().y;
        // Offset plus view height is the lowest visible position; it equals the last row's bottom
        // only if scrolling stopped exactly at the end, neither short of it nor beyond.
        EXPECT_EQ(offset + scroll->UI_GetLocalRectF().height, last.Bottom()) << "at the end";
        person.Cancel();
    });
    SourceIdList ids;
    EXPECT_FALSE(SelectSourcesFromProject(servers.front().first, servers.front().second,
                                          hostWindow.get(), moxcore::filesupport::File(big),
                                          settings, ids));
    EXPECT_EQ(DialogsShown(), 1);
}

}  // namespace
}  // namespace tesselui::testing
