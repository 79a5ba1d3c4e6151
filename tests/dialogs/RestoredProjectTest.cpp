// A dialog opened with settings that remember a selected project file: the browser shows it
// selected, and the source tree shows that project's sources without another click. The select
// dialog, whose browser nobody sees, shows only the project it was given.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "moxcore/filesupport/File.h"
#include "moxui/backend/TaskQueue.h"
#include "support/ImportDialogFixture.h"
#include "support/OpenProjects.h"
#include "tessel/Faults.h"
#include "tesselui/TesselTrackView.h"
#include "vell/sharedui/UIShellTrackView.h"

namespace dialogs_test {
namespace {

using testsupport::OpenProjects;

using Texts = std::vector<std::u16string>;
using tessel::faults::GetCallCount;
using vell::sharedui::UIShellTrackView;

// The rows ShownRows gives with nothing opened up: names at the top level have no leading spaces,
// while nested ones are indented by two per level.
const Texts kTrailerTop = {u"Main Titles", u"Opening Shot", u"Effects", u"Final Logo"};
const Texts kEditTop = {u"Rough Cut", u"Reels", u"Épilogue — Final"};

class RestoredProjectTest : public ImportDialogTest {
protected:
    // Lets the workers finish and takes their results in, as the modal loop would.
    void Settle() {
        // The limit is a point in time, not a duration. As the assertion sits in a helper, running
        // out of time fails the test but leaves just this function.
        ASSERT_TRUE(backend.GetTaskQueue()->WaitForIdle(moxui::backend::TaskQueue::Clock::now() +
                                                        std::chrono::seconds(30)));
    }
    // Settings as a first dialog leaves them after the person picked `name` and cancelled.
    void RememberPick(const std::u16string& name) {
        // This dialog is gone when the helper returns, so what the next one knows of the pick
        // comes from the settings.
        DialogPtr first = MakeDialog(servers);
        Run(*first, [&](ImportDialogPerson& p) {
            p.PickProject(name);
            p.driver.ClickNode("CancelButton");
        });
        first->SaveSettings();
        // Without this check, a pick that was not saved would let the tests that expect nothing to
        // open pass for the wrong reason.
        ASSERT_TRUE(settings.Has(UIShellTrackView::kSelectedFilesKey));
    }

    tesselui::ServerList servers = BuiltInServers();
};

TEST_F(RestoredProjectTest, TheRememberedProjectShowsItsSourcesWithoutAnotherClick) {
    RememberPick(u"Trailer.kinemoproj");
    // Taken after RememberPick, which opened the project itself, so the difference counts the
    // second dialog's opens alone.
    const std::uint64_t opensBefore = GetCallCount("Server.OpenProject");

    DialogPtr next = MakeDialog(servers);
    // The modal loop is not run and nothing is clicked: construction and finished background work
    // have to be enough to show the sources.
    Settle();
    const std::vector<moxcore::filesupport::File> selected = Browser(*next).SelectedFiles();
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], moxcore::filesupport::File(FilePath("Trailer.kinemoproj")));
    EXPECT_EQ(ShownRows(*next->GetTesselTrackView()), kTrailerTop);
    EXPECT_EQ(GetCallCount("Server.OpenProject"), opensBefore + 1) << "one open, no more";
    EXPECT_FALSE(OkEnabled(*next)) << "nothing is selected in the tree yet";
    EXPECT_TRUE(backend.GetAlerts().empty());
}

TEST_F(RestoredProjectTest, OkImportsFromTheRememberedProjectAndNothingStaysOpen) {
    RememberPick(u"Edit.vireoproj");
    DialogPtr next = MakeDialog(servers);
    const std::int32_t response = Run(*next, [&](ImportDialogPerson& p) {
        p.driver.Settle();  // as a person waits for the sources to show
        p.tree.Click({u"Rough Cut"});
        p.driver.ClickNode("OkButton");
    });
    EXPECT_EQ(response, moxui::ui::OS_Dialog::kResponseOk);
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection.front().second, u"Rough Cut");
    EXPECT_EQ(project.GetFile(), moxcore::filesupport::File(FilePath("Edit.vireoproj")));
    // After OK the chosen project is the creator's to close. The test does so, then destroys the
    // dialog and lets the workers finish; in any other order the count below could still include
    // an open project.
    server.CloseProject(project);
    next.reset();
    Settle();
    EXPECT_EQ(OpenProjects(servers), 0u);
}

// Covers the change from a restored project to a picked one. The rows are copied inside the
// script, while the dialog is still open, and compared afterwards.
TEST_F(RestoredProjectTest, PickingAnotherProjectAfterTheRestoredOneShowsOnlyTheNewOne) {
    RememberPick(u"Trailer.kinemoproj");
    DialogPtr next = MakeDialog(servers);
    Texts shown;
    Run(*next, [&](ImportDialogPerson& p) {
        p.PickProject(u"Edit.vireoproj");
        shown = ShownRows(*next->GetTesselTrackView());
        p.driver.ClickNode("CancelButton");
    });
    EXPECT_EQ(shown, kEditTop);
    next.reset();
    Settle();
    EXPECT_EQ(OpenProjects(servers), 0u)
        << "the restored project was closed when the other was picked";
}

TEST_F(RestoredProjectTest, ARememberedFileThatIsGoneOpensNothing) {
    RememberPick(u"Trailer.kinemoproj");
    // Removed after the settings were saved, so they still name the file when the next dialog
    // reads them.
    std::filesystem::remove(FilePath("Trailer.kinemoproj"));
    const std::uint64_t opensBefore = GetCallCount("Server.OpenProject");

    DialogPtr next = MakeDialog(servers);
    Settle();
    EXPECT_TRUE(Browser(*next).SelectedFiles().empty());
    EXPECT_TRUE(ShownRows(*next->GetTesselTrackView()).empty());
    // Not even a failed attempt is allowed: the count has to stay where it was.
    EXPECT_EQ(GetCallCount("Server.OpenProject"), opensBefore);
    EXPECT_TRUE(backend.GetAlerts().empty());
}

TEST_F(RestoredProjectTest, ARememberedFileThatNoLongerOpensShowsTheOpenAlertOnce) {
    RememberPick(u"Trailer.kinemoproj");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the dialog can read the file. The file still exists, so unlike a missing one it is opened,
    // and that fails.
    std::ofstream(FilePath("Trailer.kinemoproj"), std::ios::trunc) << "not a project any more";

    DialogPtr next = MakeDialog(servers);
    Settle();
    EXPECT_TRUE(ShownRows(*next->GetTesselTrackView()).empty());
    EXPECT_EQ(backend.GetAlerts().size(), 1u) << "as when the person picks such a file";
    EXPECT_EQ(OpenProjects(servers), 0u);
}

TEST_F(RestoredProjectTest, WithoutSettingsNothingIsRestoredOrOpened) {
    RememberPick(u"Trailer.kinemoproj");
    const std::uint64_t opensBefore = GetCallCount("Server.OpenProject");
    // The saved settings still exist; passing nullptr keeps them from this dialog.
    DialogPtr next = MakeDialog(servers, nullptr);
    Settle();
    EXPECT_TRUE(Browser(*next).SelectedFiles().empty());
    EXPECT_TRUE(ShownRows(*next->GetTesselTrackView()).empty());
    EXPECT_EQ(GetCallCount("Server.OpenProject"), opensBefore);
}

TEST_F(RestoredProjectTest, TheSelectDialogShowsOnlyItsOwnProject) {
    // The remembered file is one the select dialog's browser shows (a Vireo project), and the
    // dialog is asked for another Vireo project.
    RememberPick(u"Edit.vireoproj");
    // A copy has the same sources, so the rows alone cannot tell the two projects apart. The open
    // count does: had the remembered project been opened as well, it would have risen by 2.
    std::filesystem::copy_file(FilePath("Edit.vireoproj"), FilePath("Second.vireoproj"));
    const std::uint64_t opensBefore = GetCallCount("Server.OpenProject");
    tesselui::ServerList vireo = {servers.at(1)};

    DialogPtr select = MakeSelectDialog(vireo, FilePath("Second.vireoproj"));
    Settle();
    EXPECT_EQ(ShownRows(*select->GetTesselTrackView()), kEditTop);
    EXPECT_EQ(GetCallCount("Server.OpenProject"), opensBefore + 1)
        << "the hidden browser's remembered project is not opened";
    EXPECT_TRUE(backend.GetAlerts().empty());
    const std::int32_t response = Run(*select, [&](ImportDialogPerson& p) {
        p.tree.Click({u"Rough Cut"});
        p.driver.ClickNode("OkButton");
    });
    EXPECT_EQ(response, moxui::ui::OS_Dialog::kResponseOk);
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection.front().second, u"Rough Cut");
    // Unlike after the import dialog's OK, the test closes no project itself here: once the select
    // dialog is destroyed, none may be left open.
    select.reset();
    Settle();
    EXPECT_EQ(OpenProjects(servers), 0u);
}

}  // namespace
}  // namespace dialogs_test
