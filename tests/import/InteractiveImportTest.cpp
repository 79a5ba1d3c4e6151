// The three forms of the interactive import, run through the headless backend with the test as
// the person in front of the dialog.
#include <gtest/gtest.h>

#include "InteractiveFixture.h"
#include "moxcore/utility/Guid.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Faults.h"
#include "tessel/LinkError.h"
#include "tesselui/InteractiveImport.h"

namespace tesselui::testing {
namespace {

using moxcore::utility::Guid;

const Guid kTitleCard("a1000000-0000-4000-8000-000000000002");
const Guid kOpeningShot("a1000000-0000-4000-8000-000000000004");
const Guid kFinalLogo("a1000000-0000-4000-8000-000000000009");

// Picks the trailer and confirms "Opening Shot" and "Final Logo" with OK.
void PickTwoAndOk(DialogPerson& person) {
    person.PickProject(u"Trailer.kinemoproj");
    person.tree.Click({u"Opening Shot"});
    person.tree.Click({u"Final Logo"}, moxui::ui::Modifiers(moxui::ui::kModControl));
    person.Ok();
}

class RecordingImport : public TesselImportFunc {
public:
    void Import(tessel::Server& server, moxcore::filesupport::File& file,
                SourceSelection& chosen) override {
        ++calls;
        serverName = server.GetServerName();
        projectFile = file;
        selection = chosen;
    }
    int calls = 0;
    std::u16string serverName;
    moxcore::filesupport::File projectFile;
    SourceSelection selection;
};

class InteractiveImportTest : public InteractiveTest {};

TEST_F(InteractiveImportTest, ProjectFormHandsBackTheOpenProjectAndAppendsTheSources) {
    tessel::Server server;
    tessel::Project project;
    SourceSelection selection = {{kTitleCard, u"already chosen"}};
    WhenShown(PickTwoAndOk);

    ASSERT_TRUE(
        ImportTesselSource(servers, hostWindow.get(), &settings, server, project, selection));

    EXPECT_EQ(server.GetServerName(), u"Kinemo");
    ASSERT_TRUE(project.IsLinked());
    EXPECT_EQ(project.GetFile(), moxcore::filesupport::File(FilePath("Trailer.kinemoproj")));
    const SourceSelection expected = {{kTitleCard, u"already chosen"},
                                      {kOpeningShot, u"Opening Shot"},
                                      {kFinalLogo, u"Final Logo"}};
    EXPECT_EQ(selection, expected);
    // The caller owns the project: it is still open until closed through the server.
    EXPECT_EQ(OpenProjects(), 1u);
    server.CloseProject(project);
    EXPECT_EQ(OpenProjects(), 0u);
    EXPECT_NE(settings.Find(TesselImportDialog::kGeometryKey), nullptr);
}

TEST_F(InteractiveImportTest, FileFormClosesTheProjectAndGivesItsFile) {
    tessel::Server server;
    moxcore::filesupport::File file;
    SourceSelection selection;
    WhenShown(PickTwoAndOk);

    ASSERT_TRUE(ImportTesselSource(servers, hostWindow.get(), &settings, server, file, selection));

    EXPECT_EQ(file, moxcore::filesupport::File(FilePath("Trailer.kinemoproj")));
    EXPECT_EQ(server.GetServerName(), u"Kinemo");
    EXPECT_EQ(selection.size(), 2u);
    EXPECT_EQ(OpenProjects(), 0u);
}

TEST_F(InteractiveImportTest, CallbackFormCallsImportOnceWithTheChoice) {
    RecordingImport importFunc;
    WhenShown(PickTwoAndOk);

    ImportTesselSource(servers, hostWindow.get(), importFunc, &settings);

    EXPECT_EQ(importFunc.calls, 1);
    EXPECT_EQ(importFunc.serverName, u"Kinemo");
    EXPECT_EQ(importFunc.projectFile, moxcore::filesupport::File(FilePath("Trailer.kinemoproj")));
    ASSERT_EQ(importFunc.selection.size(), 2u);
    EXPECT_EQ(importFunc.selection.front().first, kOpeningShot);
    EXPECT_EQ(OpenProjects(), 0u);
}

TEST_F(InteractiveImportTest, CancelLeavesEveryFormsOutputsUntouched) {
    auto pickAndCancel = [](DialogPerson& person) {
        person.PickProject(u"Trailer.kinemoproj");
        person.tree.Click({u"Opening Shot"});
        person.Cancel();
    };
    WhenShown(pickAndCancel);

    tessel::Server server;
    tessel::Project project;
    moxcore::filesupport::File file(FilePath("Untouched.kinemoproj"));
    const SourceSelection before = {{kTitleCard, u"kept"}};
    SourceSelection selection = before;
    // Without settings for the first two runs, so that each starts with nothing selected in
    // the browser.
    EXPECT_FALSE(
        ImportTesselSource(servers, hostWindow.get(), nullptr, server, project, selection));
    EXPECT_FALSE(server.HasBackend());
    EXPECT_FALSE(project.IsLinked());
    EXPECT_FALSE(ImportTesselSource(servers, hostWindow.get(), nullptr, server, file, selection));
    EXPECT_EQ(file, moxcore::filesupport::File(FilePath("Untouched.kinemoproj")));
    EXPECT_EQ(selection, before);
    RecordingImport importFunc;
    ImportTesselSource(servers, hostWindow.get(), importFunc, &settings);
    EXPECT_EQ(importFunc.calls, 0);

    EXPECT_EQ(DialogsShown(), 3);
    EXPECT_EQ(OpenProjects(), 0u);
    // Cancel still saves where the window was.
    EXPECT_NE(settings.Find(TesselImportDialog::kGeometryKey), nullptr);
}

TEST_F(InteractiveImportTest, DoubleClickOnASourceConfirmsLikeOk) {
    WhenShown([](DialogPerson& person) {
        person.PickProject(u"Trailer.kinemoproj");
        person.tree.DoubleClick({u"Opening Shot"});
        EXPECT_FALSE(person.dialog.IsOpen());
    });
    tessel::Server server;
    moxcore::filesupport::File file;
    SourceSelection selection;
    ASSERT_TRUE(ImportTesselSource(servers, hostWindow.get(), &settings, server, file, selection));
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection.front().first, kOpeningShot);
    EXPECT_NE(settings.Find(TesselImportDialog::kGeometryKey), nullptr);
}

TEST_F(InteractiveImportTest, WithoutSettingsTheDialogRunsAlike) {
    WhenShown(PickTwoAndOk);
    tessel::Server server;
    moxcore::filesupport::File file;
    SourceSelection selection;
    EXPECT_TRUE(ImportTesselSource(servers, hostWindow.get(), nullptr, server, file, selection));
    EXPECT_EQ(selection.size(), 2u);
}

// A link error while the dialog is built: one alert, false, no dialog shown.
TEST_F(InteractiveImportTest, LinkErrorWhileBuildingShowsOneAlertAndNoDialog) {
    tessel::faults::InjectFrom("Server.GetProjectExtensions", 1,
                               tessel::errors::kServerUnavailable);
    WhenShown([](DialogPerson&) { FAIL() << "no dialog may be shown"; });
    tessel::Server server;
    tessel::Project project;
    SourceSelection selection;
    EXPECT_FALSE(
        ImportTesselSource(servers, hostWindow.get(), &settings, server, project, selection));
    RecordingImport importFunc;
    ImportTesselSource(servers, hostWindow.get(), importFunc, &settings);
    EXPECT_EQ(importFunc.calls, 0);
    EXPECT_EQ(DialogsShown(), 0);
    EXPECT_EQ(AlertCount(), 2u);  // one per call
    EXPECT_FALSE(project.IsLinked());
}

// The file form reads the file and closes the project after the dialog; a link error there
// gives the alert and false, and the project is not left open behind the caller's back.
TEST_F(InteractiveImportTest, FileFormLinkErrorAfterTheDialogClosesTheProjectAnyway) {
    WhenShown([](DialogPerson& person) {
        PickTwoAndOk(person);
        // From here on the file form's own read of the project file fails.
        tessel::faults::InjectFrom("Project.GetFile",
                                   tessel::faults::GetCallCount("Project.GetFile") + 1,
                                   tessel::errors::kServerUnavailable);
    });
    tessel::Server server;
    moxcore::filesupport::File file(FilePath("Untouched.kinemoproj"));
    SourceSelection selection;
    EXPECT_FALSE(ImportTesselSource(servers, hostWindow.get(), &settings, server, file, selection));
    EXPECT_EQ(AlertCount(), 1u);
    EXPECT_EQ(file, moxcore::filesupport::File(FilePath("Untouched.kinemoproj")));
    EXPECT_EQ(OpenProjects(), 0u);
}

// The whole import with the keyboard alone, through the keys a window would deliver.
TEST_F(InteractiveImportTest, TheKeyboardAloneImports) {
    using moxui::ui::Key;
    WhenShown([](DialogPerson& person) {
        auto& driver = person.driver;
        auto press = [&](Key key, moxui::ui::Modifiers modifiers = {}) {
            driver.Key(key, modifiers);
            ASSERT_TRUE(person.dialog.IsOpen());
        };
        // The file browser has the focus as the dialog opens.
        EXPECT_EQ(person.dialog.UI_GetFocus(),
                  person.dialog.GetNodeForID("ShellView")->GetChildren().front().get());
        press(Key::kDown);
        press(Key::kRight);  // opens the folder
        for (int i = 0; i < 5; ++i) {
            press(Key::kDown);  // down to Trailer.kinemoproj
        }
        press(Key::kTab);  // the search field, right after the browser
        press(Key::kTab);  // the source tree
        press(Key::kDown);
        press(Key::kRight);  // opens "Main Titles"
        press(Key::kDown);
        press(Key::kDown, moxui::ui::Modifiers(moxui::ui::kModShift));
        press(Key::kTab);  // OK, enabled now
        driver.Key(Key::kReturn);
        EXPECT_FALSE(person.dialog.IsOpen());
    });
    RecordingImport importFunc;
    ImportTesselSource(servers, hostWindow.get(), importFunc, &settings);
    ASSERT_EQ(importFunc.calls, 1);
    ASSERT_EQ(importFunc.selection.size(), 2u);
    EXPECT_EQ(importFunc.selection.front().first, kTitleCard);
    EXPECT_EQ(importFunc.selection.back().second, u"Credits Roll");
}

}  // namespace
}  // namespace tesselui::testing
