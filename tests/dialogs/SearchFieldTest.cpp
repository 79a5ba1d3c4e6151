// The search field of the import and select dialogs: Ctrl+F, typing, the count, Escape, Down
// and Return, and searches that the person outpaces while the link service is slow.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "moxcore/proplist/PropListXML.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/controls/UI_EditText.h"
#include "moxui/controls/UI_StaticText.h"
#include "support/ImportDialogFixture.h"
#include "support/OpenProjects.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Faults.h"
#include "tessel/ProjectGenerator.h"
#include "tesselui/TesselTrackView.h"

namespace dialogs_test {
namespace {

using testsupport::OpenProjects;

using moxui::ui::Key;
using tessel::faults::GetCallCount;
using Texts = std::vector<std::u16string>;

class SearchFieldTest : public ImportDialogTest {
protected:
    // Looks the node up by id on each call. The reference belongs to the dialog and must not be
    // used after dialog.reset().
    static moxui::controls::UI_EditText& Field(Dialog& dialog) {
        return *dynamic_cast<moxui::controls::UI_EditText*>(dialog.GetNodeForID("Search").get());
    }
    static const moxui::controls::UI_StaticText& Count(Dialog& dialog) {
        return *dynamic_cast<moxui::controls::UI_StaticText*>(
            dialog.GetNodeForID("SearchCount").get());
    }
    static bool Typed(ImportDialogPerson& p, const std::u16string& text) {
        return p.driver.TypeText(text);
    }

    // The first server opens the .kinemoproj files used here, which is why the first test closes
    // its project through servers.front().
    tesselui::ServerList servers = BuiltInServers();
};

TEST_F(SearchFieldTest, CtrlFTypeDownAndReturnImportTheFirstSourceFound) {
    DialogPtr dialog = MakeDialog(servers);
    Texts rows;
    std::u16string count;
    // These start at the opposite of what is expected, so a script that stops early fails the
    // checks below instead of passing by default.
    bool countShownBefore = true;
    bool fieldFocused = false;
    bool treeFocusedAfterDown = false;
    const std::int32_t response = Run(*dialog, [&](ImportDialogPerson& p) {
        p.PickProject(u"Trailer.kinemoproj");
        // Read with a project showing but nothing typed yet: the count stays hidden until there is
        // a search.
        countShownBefore = Count(*dialog).UI_IsVisible();
        p.driver.Key(moxui::ui::KeyEvent{Key::kCharacter, u'f',
                                         moxui::ui::Modifiers{moxui::ui::kModControl}});
        fieldFocused = dialog->UI_GetFocus() == &Field(*dialog);
        // Typed in capitals on purpose: it has to find "Credits Roll", so case does not matter.
        Typed(p, u"ROLL");
        rows = ShownRows(*dialog->GetTesselTrackView());
        count = Count(*dialog).GetValue();
        // Down moves the focus from the field into the tree, and Return then accepts what is
        // selected there. The result has to be the source found, not "Main Titles", the row above
        // it.
        p.driver.Key(Key::kDown);
        treeFocusedAfterDown = dialog->UI_GetFocus() != &Field(*dialog);
        p.driver.Key(Key::kReturn);
    });
    EXPECT_FALSE(countShownBefore);
    EXPECT_TRUE(fieldFocused);
    // The parent is shown to give the match its place, although its own name does not match. Hence
    // two rows, but a count of one source.
    EXPECT_EQ(rows, (Texts{u"Main Titles", u"  Credits Roll"}));
    EXPECT_EQ(count, u"1 source");
    EXPECT_TRUE(treeFocusedAfterDown);
    EXPECT_EQ(response, moxui::ui::OS_Dialog::kResponseOk);
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection.front().second, u"Credits Roll");
    dialog.reset();                        // its tree closes the project it showed
    EXPECT_EQ(OpenProjects(servers), 1u);  // the chosen project, the creator's to close
    servers.front().first.CloseProject(project);
}

// Escape has two meanings, chosen by whether the field holds text. With "logo" in it, the first
// press empties it, brings back the full tree and hides the count; the second finds it empty and
// cancels.
TEST_F(SearchFieldTest, EscapeClearsTheFieldFirstAndCancelsOnlyThen) {
    DialogPtr dialog = MakeDialog(servers);
    Texts filtered;
    Texts restored;
    bool openAfterFirstEscape = false;
    const std::int32_t response = Run(*dialog, [&](ImportDialogPerson& p) {
        p.PickProject(u"Trailer.kinemoproj");
        const Texts before = ShownRows(*dialog->GetTesselTrackView());
        p.driver.Key(moxui::ui::KeyEvent{Key::kCharacter, u'F',
                                         moxui::ui::Modifiers{moxui::ui::kModControl}});
        Typed(p, u"logo");
        filtered = ShownRows(*dialog->GetTesselTrackView());
        p.driver.Key(Key::kEscape);
        restored = ShownRows(*dialog->GetTesselTrackView());
        EXPECT_EQ(restored, before);
        EXPECT_TRUE(Field(*dialog).GetText().empty());
        EXPECT_FALSE(Count(*dialog).UI_IsVisible());
        // Read between the two presses, since after the second the dialog is closed either way.
        openAfterFirstEscape = dialog->IsOpen();
        p.driver.Key(Key::kEscape);
    });
    EXPECT_EQ(filtered, (Texts{u"Final Logo"}));
    EXPECT_TRUE(openAfterFirstEscape);
    EXPECT_EQ(response, moxui::ui::OS_Dialog::kResponseCancel);
    dialog.reset();
    EXPECT_EQ(OpenProjects(servers), 0u);
}

TEST_F(SearchFieldTest, TheLastTextWinsWhileTheServerIsSlow) {
    backend.UseWorkerThreads();  // typing goes on while a request is at the server
    // Loaded before the dialog exists, so each search request is held up from the first letter on.
    tessel::faults::Load("Project.Search@*=delay:50");
    DialogPtr dialog = MakeDialog(servers);
    Texts rows;
    bool searchingMidway = false;
    Run(*dialog, [&](ImportDialogPerson& p) {
        p.PickProject(u"Trailer.kinemoproj");
        dialog->UI_SetFocus(&Field(*dialog));
        // While this is off, typing returns without waiting for the search to finish. Otherwise
        // each letter's search would be over before the next letter and nothing would be outpaced.
        p.driver.SetWaitsForIdle(false);
        // Each letter starts a search; the earlier ones are abandoned while their requests wait.
        Typed(p, u"sp");
        searchingMidway = dialog->GetTesselTrackView()->IsSearching();
        // The rest is typed while a request is at the server, held there by its delay.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // A call count above zero shows that a request has reached the server, which a fixed sleep
        // could not promise. The deadline keeps a search that does not start from hanging the
        // test.
        while (GetCallCount("Project.Search") == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        // The field now reads "spark". Waiting is switched back on after this, so Settle lets the
        // last search finish before the rows are read.
        Typed(p, u"ark");
        p.driver.SetWaitsForIdle(true);
        p.driver.Settle();
        rows = ShownRows(*dialog->GetTesselTrackView());
    });
    EXPECT_TRUE(searchingMidway);
    // "Spark Burst" is two levels down, so both its ancestors are shown, each level indented by
    // two more spaces.
    EXPECT_EQ(rows, (Texts{u"Effects", u"  Particles", u"    Spark Burst"}));
    // One request was at the server before "ark" was typed, and the full text needs another. There
    // is no upper limit, because how many abandoned searches get that far depends on timing.
    EXPECT_GE(GetCallCount("Project.Search"), 2u);
    dialog.reset();
    EXPECT_EQ(OpenProjects(servers), 0u);
}

// Unlike the test above, this does not check that a request has arrived; the long delay is what
// keeps the search going when Cancel is clicked.
TEST_F(SearchFieldTest, CancelDuringASlowSearchLeavesNothingRunningOrOpen) {
    backend.UseWorkerThreads();  // Cancel comes while a request is at the server
    tessel::faults::Load("Project.Search@*=delay:200");
    DialogPtr dialog = MakeDialog(servers);
    const std::int32_t response = Run(*dialog, [&](ImportDialogPerson& p) {
        p.PickProject(u"Trailer.kinemoproj");
        dialog->UI_SetFocus(&Field(*dialog));
        p.driver.SetWaitsForIdle(false);
        Typed(p, u"o");
        p.driver.ClickNode("CancelButton");
    });
    EXPECT_EQ(response, moxui::ui::OS_Dialog::kResponseCancel);
    // Cancel does not wait for the workers, so the test does. Checking for open projects earlier
    // could catch one that is about to be closed.
    ASSERT_TRUE(backend.GetTaskQueue()->WaitForIdle(moxui::backend::TaskQueue::Clock::now() +
                                                    std::chrono::seconds(30)));
    EXPECT_FALSE(dialog->GetTesselTrackView()->IsSearching());
    dialog.reset();
    EXPECT_EQ(OpenProjects(servers), 0u);
}

// A search the server fails partway keeps what it found and the count says it failed; a server
// lost mid-search whose reopen fails leaves an empty tree, and a count that says so.
TEST_F(SearchFieldTest, AFailedSearchSaysSoAndTheCountFollowsTheTree) {
    tessel::GeneratorOptions options;
    options.items = 1200;  // "Comp 1" to "Comp 1200", all in the root: three batches for "comp"
    moxcore::proplist::WritePropListFile(tessel::GenerateProject(options),
                                         moxcore::filesupport::File(FilePath("Many.kinemoproj")));
    DialogPtr dialog = MakeDialog(servers);
    std::u16string failedCount;
    std::u16string lostCount;
    std::size_t rowsAfterFailure = 0;
    std::size_t rowsAfterLoss = 0;
    Run(*dialog, [&](ImportDialogPerson& p) {
        p.PickProject(u"Many.kinemoproj");
        dialog->UI_SetFocus(&Field(*dialog));
        // Typed and settled first, so its requests are already in the call count when the fault
        // below is placed.
        Typed(p, u"com");
        // Counted from the calls made so far: +1 is the first batch for "comp" and succeeds, +2 is
        // the second and fails. The 512 sources of the first batch stay, out of 1200.
        tessel::faults::Inject("Project.Search", GetCallCount("Project.Search") + 2,
                               tessel::errors::kNotAProjectFile);
        Typed(p, u"p");
        failedCount = Count(*dialog).GetValue();
        rowsAfterFailure = ShownRows(*dialog->GetTesselTrackView()).size();

        tessel::faults::Inject("Project.Search", GetCallCount("Project.Search") + 2,
                               tessel::errors::kServerLost);
        // A lost server makes the tree open the project again, and this makes that next open fail.
        // Both faults have to be in place before the space is typed.
        tessel::faults::Inject("Server.OpenProject", GetCallCount("Server.OpenProject") + 1,
                               tessel::errors::kFileNotFound);
        // "comp " still matches all 1200 names, so the search again needs a second batch, which is
        // where the server is lost.
        Typed(p, u" ");
        lostCount = Count(*dialog).GetValue();
        rowsAfterLoss = ShownRows(*dialog->GetTesselTrackView()).size();
    });
    EXPECT_EQ(failedCount, u"Search failed; 512 found");
    EXPECT_EQ(rowsAfterFailure, 512u);
    // The first batch was found this time too, but the tree is empty after the failed reopen, and
    // the count goes by the tree.
    EXPECT_EQ(lostCount, u"No sources");
    EXPECT_EQ(rowsAfterLoss, 0u);
    EXPECT_EQ(backend.GetAlerts().size(), 1u) << "the failed reopen's alert";
    dialog.reset();
    EXPECT_EQ(OpenProjects(servers), 0u);
}

TEST_F(SearchFieldTest, TheSelectDialogSearchesItsProject) {
    // The project is given when the dialog is made, so the script searches at once without picking
    // a file.
    DialogPtr dialog = MakeSelectDialog(servers, FilePath("Trailer.kinemoproj"));
    Texts rows;
    Run(*dialog, [&](ImportDialogPerson& p) {
        p.driver.Key(moxui::ui::KeyEvent{Key::kCharacter, u'f',
                                         moxui::ui::Modifiers{moxui::ui::kModControl}});
        Typed(p, u"flare");
        rows = ShownRows(*dialog->GetTesselTrackView());
    });
    // One match one level down, shown under its parent as in the import dialog.
    EXPECT_EQ(rows, (Texts{u"Effects", u"  Lens Flare"}));
}

}  // namespace
}  // namespace dialogs_test
