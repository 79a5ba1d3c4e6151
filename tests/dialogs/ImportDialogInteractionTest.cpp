// The import dialog driven as a person would: the server popup, picking a project in the
// browser, selecting entries of the source tree, OK, Cancel, and a link error on OK.
#include <gtest/gtest.h>

#include "moxcore/proplist/Rect32.h"
#include "moxcore/utility/Guid.h"
#include "support/ImportDialogFixture.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Faults.h"
#include "tesselui/DoubleClickCallback.h"

namespace dialogs_test {
namespace {

using Texts = std::vector<std::u16string>;
using moxcore::utility::Guid;

// Drives the dialog through its event loop and checks what the person sees and what the creator
// gets back. A test hands Run a script that works the popup, the browser and the tree, and Run
// returns the dialog's response; state that a later step would change is copied inside the script
// and checked afterwards. The fixture's server, project and selection are the outputs: OK fills
// them and Cancel leaves them as they were. A project opened by OK belongs to the caller, so the
// tests that end in OK close it. Link errors are injected by operation name and call number.
const moxui::ui::Modifiers kCtrl{moxui::ui::kModControl};

// Takes a single digit: the text ends in eleven zeros and the digit completes the last group of
// twelve, so 4 gives an id ending in 000000000004. From 10 on the text would be one character too
// long.
Guid EditGuid(int item) {
    return Guid("b2000000-0000-4000-8000-00000000000" + std::to_string(item));
}

// Entry 0 stands for all servers and a later entry for the server one index lower, so entry 2
// leaves .vireoproj and entry 1 leaves .kinemoproj.
TEST_F(ImportDialogTest, ThePopupNarrowsTheBrowserToOneServerAndBackToAll) {
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog = MakeDialog(servers);
    std::vector<Texts> fileTypes;
    std::vector<Texts> rows;
    Run(*dialog, [&](ImportDialogPerson& p) {
        // Expanded once, before the first pick. The later snapshots list the files below the
        // folder as well, so a change of server has to keep the folder open.
        p.browser.Expand({p.folderRow});
        rows.push_back(ShownRows(Browser(*dialog)));
        // Ending on entry 0 shows that going back to all servers returns the rows that the
        // narrower picks had taken away.
        for (int entry : {2, 1, 0}) {
            p.driver.PickPopupEntry("ServerPopup", entry);
            fileTypes.push_back(Browser(*dialog).GetFileTypes());
            rows.push_back(ShownRows(Browser(*dialog)));
        }
    });
    EXPECT_EQ(fileTypes, (std::vector<Texts>{
                             {u".vireoproj"}, {u".kinemoproj"}, {u".kinemoproj", u".vireoproj"}}));
    // Fatal, because the checks below index the snapshot taken before the picks and the three
    // taken after them.
    ASSERT_EQ(rows.size(), 4u);
    const std::u16string folderRow = rows[0].at(0);
    // Notes.txt is of no server's type and never shows.
    EXPECT_EQ(rows[0], (Texts{folderRow, u"  Edit.vireoproj", u"  Trailer.kinemoproj"}));
    EXPECT_EQ(rows[1], (Texts{folderRow, u"  Edit.vireoproj"}));
    EXPECT_EQ(rows[2], (Texts{folderRow, u"  Trailer.kinemoproj"}));
    EXPECT_EQ(rows[3], rows[0]);
}

// ShownRows indents a nested row by two spaces, so the two reels show up as children directly
// under Reels, and the entry after Reels moves down below them.
TEST_F(ImportDialogTest, PickingAProjectShowsItsSourcesInTheTree) {
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog = MakeDialog(servers);
    Texts shown;
    Run(*dialog, [&](ImportDialogPerson& p) {
        p.PickProject(u"Edit.vireoproj");
        p.tree.Expand({u"Reels"});
        shown = ShownRows(*dialog->GetTesselTrackView());
    });
    EXPECT_EQ(shown,
              (Texts{u"Rough Cut", u"Reels", u"  Reel 1", u"  Reel 2", u"Épilogue — Final"}));
}

// The server lost in the middle of an expansion (0x800706BA on the container's first item)
// rebuilds the tree from the project file; the invariant checkers of both trees follow every
// step of that rebuild, and the tree the person sees afterwards is the project's top, collapsed.
TEST_F(ImportDialogTest, ALostServerDuringAnExpansionRebuildsTheTreeCollapsed) {
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog = MakeDialog(servers);
    testsupport::TreeInvariantChecker& treeChecker = *checkers.back();
    Texts before;
    Texts after;
    std::size_t checksDuringRebuild = 0;
    Run(*dialog, [&](ImportDialogPerson& p) {
        p.PickProject(u"Edit.vireoproj");
        p.tree.Click({u"Rough Cut"});
        before = ShownRows(*dialog->GetTesselTrackView());
        // The fault is tied to a call number, so the calls already made while the project was
        // shown are counted first: after two calls, number 3 is the one that fails.
        tessel::faults::Inject("Container.GetFirstItem",
                               tessel::faults::GetCallCount("Container.GetFirstItem") + 1,
                               tessel::errors::kServerUnavailable);
        // Taken after the project is shown and the row is clicked, so the difference covers the
        // click on the twisty alone.
        const std::size_t checks = treeChecker.ChecksRun();
        const auto& tree = *dialog->GetTesselTrackView();
        // Not TreeRowPerson::Expand: the row ends collapsed, which is the point here.
        p.driver.Click(testsupport::WindowPointOfTwisty(tree, *FindShownRow(tree, {u"Reels"})));
        checksDuringRebuild = treeChecker.ChecksRun() - checks;
    });
    after = ShownRows(*dialog->GetTesselTrackView());
    EXPECT_EQ(before, (Texts{u"Rough Cut", u"Reels", u"Épilogue — Final"}));
    EXPECT_EQ(after, before) << "rebuilt, collapsed";
    EXPECT_TRUE(selection.empty());
    // With three rows before the fault this asks for at least 4 checks, so a tree that was left as
    // it was, without a rebuild, would fail here.
    EXPECT_GE(checksDuringRebuild, before.size() + 1) << "each entry removed and added again";
    // The rebuild deals with the lost server quietly, unlike a link error on OK, which raises an
    // alert.
    EXPECT_TRUE(backend.GetAlerts().empty());
}

// One source in the tree's selection is enough to enable OK, whatever containers are selected with
// it; containers alone are not. The steps are gathered as pairs and compared in one go, so a
// failure shows the entire sequence.
TEST_F(ImportDialogTest, OkIsEnabledExactlyWhileASourceIsSelected) {
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog = MakeDialog(servers);
    std::vector<std::pair<std::string, bool>> steps;
    // Reads the button at the moment of the call, so it has to follow directly after the action it
    // describes.
    auto note = [&](const std::string& step) { steps.push_back({step, OkEnabled(*dialog)}); };
    Run(*dialog, [&](ImportDialogPerson& p) {
        note("start");
        p.PickProject(u"Trailer.kinemoproj");
        note("project shown");
        p.tree.Click({u"Main Titles"});
        note("a container");
        p.tree.Click({u"Effects"}, kCtrl);
        note("two containers");
        p.tree.Click({u"Opening Shot"}, kCtrl);
        note("containers and a source");
        // A second Ctrl-click takes the row out of the selection and leaves the two containers,
        // which turns OK off again.
        p.tree.Click({u"Opening Shot"}, kCtrl);
        note("the source deselected again");
        p.tree.Click({u"Effects", u"Particles"}, kCtrl);
        note("a nested container");
        // A plain click replaces the selection, so the containers gathered with Ctrl drop out and
        // the source stands alone.
        p.tree.Click({u"Final Logo"});
        note("a source alone");
        p.tree.ClickEmptySpace();
        note("selection cleared");
        p.tree.Click({u"Effects", u"Lens Flare"});
        note("a nested source");
        p.PickProject(u"Edit.vireoproj");
        note("another project");
    });
    EXPECT_EQ(steps, (std::vector<std::pair<std::string, bool>>{
                         {"start", false},
                         {"project shown", false},
                         {"a container", false},
                         {"two containers", false},
                         {"containers and a source", true},
                         {"the source deselected again", false},
                         {"a nested container", false},
                         {"a source alone", true},
                         {"selection cleared", false},
                         {"a nested source", true},
                         // The old tree's entries leave the selection with it.
                         {"another project", false},
                     }));
}

// The entry the creator passed in stays first and the two chosen sources follow it. The server is
// found from the project's file type and handed back together with the opened project.
TEST_F(ImportDialogTest, OkAppendsTheChosenSourcesAndOpensTheProjectForTheCreator) {
    tesselui::ServerList servers = BuiltInServers();
    const Guid earlier = Guid("00000000-0000-4000-8000-0000000000aa");
    selection.push_back({earlier, u"Chosen before"});
    DialogPtr dialog = MakeDialog(servers);
    moxcore::geom::Rect32 windowAtOk;
    const std::int32_t response = Run(*dialog, [&](ImportDialogPerson& p) {
        p.PickProject(u"Edit.vireoproj");
        p.tree.Click({u"Rough Cut"});
        p.tree.Click({u"Reels"}, kCtrl);  // a container: not a source, skipped
        p.tree.Click({u"Reels", u"Reel 2"}, kCtrl);
        // Moves the window away from its opening place, so the stored rectangle cannot be mistaken
        // for the default one.
        p.driver.Move(100, 120);
        // Recorded just before the click that closes the dialog, as the figure the stored
        // rectangle is compared with.
        windowAtOk = dialog->UI_GetGlobalStructureRect();
        p.driver.ClickNode("OkButton");
    });
    // 1 is the response of an OK close; Cancel gives 2.
    EXPECT_EQ(response, 1);
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(selection, (tesselui::SourceSelection{{earlier, u"Chosen before"},
                                                    {EditGuid(1), u"Rough Cut"},
                                                    {EditGuid(4), u"Reel 2"}}));
    EXPECT_TRUE(server == servers[1].first);  // Vireo serves .vireoproj
    ASSERT_TRUE(project.IsLinked());
    EXPECT_EQ(project.GetFile(), moxcore::filesupport::File(FilePath("Edit.vireoproj")));
    EXPECT_EQ(moxcore::proplist::ReadRect32(Dialog::kGeometryKey, settings), windowAtOk);

    // The creator owns the project the dialog opened; the tree's own one closes with the dialog.
    EXPECT_EQ(server.GetOpenProjectCount(), 2u);
    // Destroying the dialog closes the tree's project and takes the count from 2 to 1. The
    // creator's project outlives the dialog, and it takes the CloseProject below to bring the
    // count to 0.
    dialog.reset();
    EXPECT_EQ(server.GetOpenProjectCount(), 1u);
    server.CloseProject(project);
    EXPECT_EQ(server.GetOpenProjectCount(), 0u);
}

// The outputs start with values that a stray write would change: selection holds one entry, and
// server is servers[0] while the picked project belongs to servers[1].
TEST_F(ImportDialogTest, CancelLeavesTheOutputsAsTheCreatorPassedThem) {
    tesselui::ServerList servers = BuiltInServers();
    selection.push_back({EditGuid(5), u"Kept"});
    const tessel::Server passedServer = servers[0].first;
    server = passedServer;
    DialogPtr dialog = MakeDialog(servers);
    const std::int32_t response = Run(*dialog, [&](ImportDialogPerson& p) {
        p.PickProject(u"Edit.vireoproj");
        p.tree.Click({u"Rough Cut"});
        // Differs from the opening 595 by 452, so the check on the saved size shows that Cancel
        // stores the window as it is at the close.
        p.driver.Resize(700, 500);
        p.driver.ClickNode("CancelButton");
    });
    EXPECT_EQ(response, 2);
    EXPECT_EQ(selection, (tesselui::SourceSelection{{EditGuid(5), u"Kept"}}));
    EXPECT_TRUE(server == passedServer);
    EXPECT_FALSE(project.IsLinked());
    // Cancel writes the window rectangle too.
    const moxcore::geom::Rect32 saved =
        moxcore::proplist::ReadRect32(Dialog::kGeometryKey, settings);
    EXPECT_EQ(saved.width, 700);
    EXPECT_EQ(saved.height, 500);
}

// A null settings pointer does not hinder the OK close, which still gives its response and its
// source. The fixture's settings object was never handed to the dialog, so it has to remain empty.
TEST_F(ImportDialogTest, WithoutSettingsTheClosesWriteNoRectangle) {
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog = MakeDialog(servers, nullptr);
    const std::int32_t response = Run(*dialog, [&](ImportDialogPerson& p) {
        p.PickProject(u"Edit.vireoproj");
        p.tree.Click({u"Rough Cut"});
        p.driver.ClickNode("OkButton");
    });
    EXPECT_EQ(response, 1);
    EXPECT_EQ(selection.size(), 1u);
    EXPECT_TRUE(settings.IsEmpty());
    server.CloseProject(project);
}

// A link error on OK must neither escape into the event loop nor leave the outputs half
// written: the alert shows, the dialog stays open and the outputs are as before.
struct OkFaultCase {
    const char* label;
    // The same name serves for reading the call count and for injecting the fault, so both refer
    // to one operation.
    const char* operation;
    std::int32_t code;
};

class ImportDialogOkFault : public ImportDialogTest,
                            public ::testing::WithParamInterface<OkFaultCase> {};

// Presses OK twice in one run: the first press meets the fault and the second succeeds. The state
// in between is copied inside the script, because the second press writes the outputs.
TEST_P(ImportDialogOkFault, ALinkErrorOnOkKeepsTheDialogOpenAndTheOutputsUntouched) {
    tesselui::ServerList servers = BuiltInServers();
    selection.push_back({EditGuid(5), u"Kept"});
    DialogPtr dialog = MakeDialog(servers);
    // This flag and the ones below start at the opposite of what is expected, so the checks fail
    // if the script never gets as far as setting them.
    bool openAfterFailedOk = false;
    tesselui::SourceSelection selectionAfterFailedOk;
    bool serverAfterFailedOk = true;
    bool projectAfterFailedOk = true;
    const std::int32_t response = Run(*dialog, [&](ImportDialogPerson& p) {
        p.PickProject(u"Edit.vireoproj");
        p.tree.Click({u"Rough Cut"});
        // The next call of the operation fails once.
        tessel::faults::Inject(GetParam().operation,
                               tessel::faults::GetCallCount(GetParam().operation) + 1,
                               GetParam().code);
        p.driver.ClickNode("OkButton");
        openAfterFailedOk = dialog->IsOpen();
        selectionAfterFailedOk = selection;
        serverAfterFailedOk = server.HasBackend();
        projectAfterFailedOk = project.IsLinked();
        // The person tries again, and now it works.
        p.driver.ClickNode("OkButton");
    });
    EXPECT_TRUE(openAfterFailedOk);
    EXPECT_EQ(selectionAfterFailedOk, (tesselui::SourceSelection{{EditGuid(5), u"Kept"}}));
    EXPECT_FALSE(serverAfterFailedOk);
    EXPECT_FALSE(projectAfterFailedOk);
    // Fatal, because the next checks index the list. The count is 1 although OK was pressed twice,
    // so the press that worked added no alert.
    ASSERT_EQ(backend.GetAlerts().size(), 1u);
    EXPECT_EQ(backend.GetAlerts()[0].title, u"Tessel Error");
    EXPECT_EQ(backend.GetAlerts()[0].message, u"An Orvane Tessel error occurred.");

    EXPECT_EQ(response, 1);
    // Appended once, by the OK that worked.
    EXPECT_EQ(selection,
              (tesselui::SourceSelection{{EditGuid(5), u"Kept"}, {EditGuid(1), u"Rough Cut"}}));
    ASSERT_TRUE(project.IsLinked());
    server.CloseProject(project);
}

// OK has to find the server for the project and open the project on it, and the cases make each of
// these steps fail. LookupFails breaks the search, so there is no server yet to open anything on.
INSTANTIATE_TEST_SUITE_P(
    Faults, ImportDialogOkFault,
    ::testing::Values(OkFaultCase{"ServerLost", "Server.OpenProject",
                                  tessel::errors::kServerUnavailable},
                      OkFaultCase{"OpenFails", "Server.OpenProject", 5},
                      // FindServerForProject asks the first server for its extensions.
                      OkFaultCase{"LookupFails", "Server.GetProjectExtensions", 5}),
    [](const auto& info) { return std::string(info.param.label); });

// No fault is injected here: the file is really gone, so another press of OK would not help.
// Because the failed OK leaves the dialog open, Cancel can still close it with response 2.
TEST_F(ImportDialogTest, AProjectFileDeletedBeforeOkIsReportedAndCancelStillWritesNothing) {
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog = MakeDialog(servers);
    bool openAfterOk = false;
    const std::int32_t response = Run(*dialog, [&](ImportDialogPerson& p) {
        p.PickProject(u"Edit.vireoproj");
        p.tree.Click({u"Rough Cut"});
        // Deleted after the tree has read the project, so the source is still selected and OK can
        // be pressed; the missing file matters when OK opens the project for the creator.
        std::filesystem::remove(FilePath("Edit.vireoproj"));
        p.driver.ClickNode("OkButton");
        openAfterOk = dialog->IsOpen();
        p.driver.ClickNode("CancelButton");
    });
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(response, 2);
    // The one alert comes from OK; Cancel adds none.
    EXPECT_EQ(backend.GetAlerts().size(), 1u);
    EXPECT_TRUE(selection.empty());
    EXPECT_FALSE(server.HasBackend());
    EXPECT_FALSE(project.IsLinked());
}

// The script presses neither button, so the count of 1 is the tree's own project; OK would have
// opened a second one for the creator. Destroying the dialog has to bring the count back to 0.
TEST_F(ImportDialogTest, ReleasingTheDialogClosesTheTreesProjectAndDetachesItsListener) {
    tesselui::ServerList servers = BuiltInServers();
    const tessel::Server vireo = servers[1].first;
    DialogPtr dialog = MakeDialog(servers);
    Run(*dialog, [&](ImportDialogPerson& p) {
        p.PickProject(u"Edit.vireoproj");
        p.tree.Click({u"Rough Cut"});
    });
    EXPECT_EQ(vireo.GetOpenProjectCount(), 1u);
    dialog.reset();
    EXPECT_EQ(vireo.GetOpenProjectCount(), 0u);
}

// What the interactive entry points install on the tree: a double-click on a source closes the
// dialog through its OK close.
class CloseWithOk : public tesselui::DoubleClickCallback {
public:
    explicit CloseWithOk(tesselui::TesselImportDialog& dialog) : dialog(dialog) {}
    // Takes the same close as the OK button: the selected source is appended, the project is
    // opened for the creator, the rectangle is stored and the response is 1.
    void operator()() override { dialog.DefaultCloseOk(); }

private:
    // A plain reference that does not keep the dialog alive, so the handler must not be called
    // once the dialog is gone. Here it is installed on a tree that belongs to the same dialog.
    tesselui::TesselImportDialog& dialog;
};

TEST_F(ImportDialogTest, ADoubleClickOnASourceClosesLikeOk) {
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog = MakeDialog(servers);
    std::unique_ptr<tesselui::DoubleClickCallback> handler = std::make_unique<CloseWithOk>(*dialog);
    dialog->GetTesselTrackView()->SetDoubleClickHandler(handler);
    bool openAfterContainer = false;
    const std::int32_t response = Run(*dialog, [&](ImportDialogPerson& p) {
        p.PickProject(u"Edit.vireoproj");
        p.tree.DoubleClick({u"Reels"});  // a container only expands
        // Read between the two double-clicks, as the second one closes the dialog. The first has
        // also expanded Reels, which brings Reel 1 into view for the second.
        openAfterContainer = dialog->IsOpen();
        p.tree.DoubleClick({u"Reels", u"Reel 1"});
    });
    EXPECT_TRUE(openAfterContainer);
    EXPECT_EQ(response, 1);
    EXPECT_EQ(selection, (tesselui::SourceSelection{{EditGuid(3), u"Reel 1"}}));
    EXPECT_TRUE(settings.Has(Dialog::kGeometryKey));
    ASSERT_TRUE(project.IsLinked());
    server.CloseProject(project);
}

TEST_F(ImportDialogTest, OnTheSelectLayoutTheServerRowIsSkippedAndTheLabelsStillLift) {
    tesselui::ServerList all = BuiltInServers();
    tesselui::ServerList servers{all[0]};
    // Constructed directly, because this test names the select layout and passes a title of its
    // own.
    DialogPtr dialog(new Dialog(servers, server, project, selection, nullptr, &resources,
                                "SelectCompDlog", u"Ignored", &settings, nullptr, true, {}));
    EXPECT_FALSE(dialog->GetNodeForID("ServerPopup"));
    // The title passed to the constructor does not show; on this layout the dialog sets its own,
    // here with the name of the one server in the list.
    EXPECT_EQ(dialog->UI_GetTitle(), u"Import Kinemo Composition");
    // A negative top puts the labels above the dialog's upper edge. In the import layout the lift
    // takes them from 50 to 6 and leaves them in view.
    EXPECT_FLOAT_EQ(LocalRect(*dialog, "Stat1").top, -38.0f);
    EXPECT_FLOAT_EQ(LocalRect(*dialog, "Stat2").top, -38.0f);
    EXPECT_EQ(Browser(*dialog).GetFileTypes(), Texts{u".kinemoproj"});
    EXPECT_FALSE(OkEnabled(*dialog));
}

}  // namespace
}  // namespace dialogs_test
