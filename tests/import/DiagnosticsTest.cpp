// The cause of every alert reaches the diagnostics sink: the host's, or stderr by default.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ClipTestSupport.h"
#include "InteractiveFixture.h"
#include "import/shared/ErrorReporting.h"
#include "moxcore/utility/Guid.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/ErrorCodes.h"
#include "tessel/LinkError.h"
#include "tesselui/ClipDataImport.h"
#include "tesselui/Diagnostics.h"
#include "tesselui/SelectSources.h"

namespace tesselui::testing {
namespace {

using moxcore::filesupport::File;
using moxcore::utility::Guid;

// Keeps a copy of each diagnostic in order of arrival, so a test can look at them after the
// reporting call has returned.
class RecordingSink : public DiagnosticsSink {
public:
    void Report(const Diagnostic& diagnostic) override { seen.push_back(diagnostic); }
    std::vector<Diagnostic> seen;
};

// Installs a recording sink for the test and puts the one before back.
class SinkTest : public ::testing::Test {
protected:
    // Setting a sink returns the one it replaces, with null standing for the default, so the
    // destructor can hand the same pointer back.
    SinkTest() : previous(SetDiagnosticsSink(&sink)) {}
    ~SinkTest() override { SetDiagnosticsSink(previous); }

    // Must stay declared before previous: members are initialised in this order, and the
    // initialiser of previous makes this sink reachable through the library.
    RecordingSink sink;
    DiagnosticsSink* previous;
};

// Code and file share one pair of brackets, joined by a comma, and with neither there are no
// brackets at all. The detail follows a colon unless it is empty. A code prints as the eight hex
// digits of its unsigned 32-bit value, so -1 becomes 0xFFFFFFFF.
TEST(DiagnosticFormat, NamesOperationCodeFileAndDetailWhenThereAreAny) {
    struct Case {
        Diagnostic diagnostic;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{"open project", std::nullopt, {}, ""}, "tesselui: open project failed"},
        {{"open project", tessel::errors::kFileNotFound, {}, ""},
         "tesselui: open project failed (error 0x80042302)"},
        {{"open project", std::nullopt, File(u"/p/x.kinemoproj"), "gone"},
         "tesselui: open project failed (file /p/x.kinemoproj): gone"},
        {{"clip data import of a project", tessel::errors::kNotAProjectFile,
          File(u"/p/\u00e9t\u00e9.vireoproj"), "not a project file (0x80042303)"},
         "tesselui: clip data import of a project failed (error 0x80042303, file "
         "/p/\u00e9t\u00e9.vireoproj): not a project file (0x80042303)"},
        {{"x", -1, {}, ""}, "tesselui: x failed (error 0xFFFFFFFF)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDiagnostic(c.diagnostic), c.line);
    }
}

TEST(DiagnosticsSinkDefault, TheLibraryWritesNothingUntilTheHostInstallsASink) {
    // Setting null selects the default and also reveals what was there; any other answer would
    // mean that an earlier test left its sink behind.
    ASSERT_EQ(SetDiagnosticsSink(nullptr), nullptr) << "the default sink is in use";
    ::testing::internal::CaptureStderr();
    GetDiagnosticsSink().Report({"open project", tessel::errors::kFileNotFound, {}, "gone"});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(DiagnosticsSinkDefault, TheStderrSinkWritesOneLinePerDiagnostic) {
    StderrDiagnosticsSink sink;
    ASSERT_EQ(SetDiagnosticsSink(&sink), nullptr);
    ::testing::internal::CaptureStderr();
    GetDiagnosticsSink().Report({"open project", tessel::errors::kFileNotFound, {}, "gone"});
    // With no code, file or detail, the line ends after the word failed.
    GetDiagnosticsSink().Report({"clip data import", std::nullopt, {}, ""});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tesselui: open project failed (error 0x80042302): gone\n"
              "tesselui: clip data import failed\n");
    // The sink is a local, so it has to be taken out before the test returns, or the library would
    // keep a dangling pointer.
    EXPECT_EQ(SetDiagnosticsSink(nullptr), &sink);
}

TEST_F(SinkTest, AHostSinkReplacesTheDefaultUntilItIsTakenOut) {
    EXPECT_EQ(&GetDiagnosticsSink(), &sink);
    RecordingSink other;
    // Each exchange returns the sink it displaced: first the fixture's, then other. After that the
    // default is in use, which is neither of them.
    EXPECT_EQ(SetDiagnosticsSink(&other), &sink);
    EXPECT_EQ(SetDiagnosticsSink(nullptr), &other);
    EXPECT_NE(&GetDiagnosticsSink(), &sink);
    EXPECT_NE(&GetDiagnosticsSink(), &other);
    SetDiagnosticsSink(&sink);
}

// Goes through both reporting routes. A link error brings its code along, and its detail puts the
// description of the code before the error's own words, "bad root". A plain message has no code,
// and its detail arrives as given.
TEST_F(SinkTest, TheCauseGoesToTheSinkWhileTheAlertKeepsItsOwnTexts) {
    ::testing::internal::CaptureStderr();
    ReportLinkError(tessel::LinkError(tessel::errors::kNotAProjectFile, "bad root"),
                    {"open project", File(u"/p/a.kinemoproj")});
    ReportErrorMessage(u"", {"clip data import of a project", File(u"/p/b.kinemoproj")},
                       "Guid text is malformed");
    // The alerts, with nothing to show them on, went to stderr with the files they name: the
    // causes did not.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Tessel Error: An Orvane Tessel error occurred. (/p/a.kinemoproj)\n"
              "Tessel Error: An Orvane Tessel error occurred. (/p/b.kinemoproj)\n");

    ASSERT_EQ(sink.seen.size(), 2u);
    EXPECT_EQ(sink.seen[0].operation, "open project");
    EXPECT_EQ(sink.seen[0].errorCode, tessel::errors::kNotAProjectFile);
    EXPECT_EQ(sink.seen[0].file, File(u"/p/a.kinemoproj"));
    EXPECT_EQ(sink.seen[0].detail, "not a project file (0x80042303): bad root");
    EXPECT_EQ(sink.seen[1].errorCode, std::nullopt);
    EXPECT_EQ(sink.seen[1].detail, "Guid text is malformed");
    const auto alerts = TakeAlerts();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].message, u"An Orvane Tessel error occurred.");
}

// The same alert for every failure, but the causes tell the failures apart.
TEST_F(SinkTest, ClipImportTellsAMissingFileFromOneThatIsNoProject) {
    TempDir dir;
    const Guid id("a1000000-0000-4000-8000-000000000002");
    const auto missing = dir / "missing.kinemoproj";
    const auto notAProject = dir / "notes.kinemoproj";
    // The temporary stream is closed at the end of this statement, so the text is written out
    // before the import reads the file.
    std::ofstream(notAProject) << "these are notes, not a project";
    const auto fine = dir / "fine.kinemoproj";
    WriteProjectFile(fine, {SourceItem(u"Comp", id)});
    const auto badId = dir / "other.kinemoproj";
    // A valid project, so its failure must come from the identifier text that the clip document
    // gives for it and not from the file.
    WriteProjectFile(badId, {SourceItem(u"Comp", id)});

    // An embedded server takes the place of the fake one, so the failures come from the real files
    // in the folder.
    ServerList servers = {
        {tessel::MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"}), 0}};
    RecordingImportFunc recorder;
    ::testing::internal::CaptureStderr();
    // Answers true although three of the four projects fail, since a failure is reported and the
    // next project is still tried. The document names missing, notes, fine and other in that
    // order, which differs from the order of import.
    EXPECT_TRUE(ParseAndImportTesselClipData(servers,
                                             ClipDocument({{missing, id.ToString()},
                                                           {notAProject, id.ToString()},
                                                           {fine, id.ToString()},
                                                           {badId, "not a guid"}}),
                                             recorder));
    ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(recorder.calls.size(), 1u);
    // Projects go in the order of their paths: fine, missing, notes, other.
    ASSERT_EQ(sink.seen.size(), 3u);
    EXPECT_EQ(sink.seen[0].errorCode, tessel::errors::kFileNotFound);
    EXPECT_EQ(sink.seen[0].file, File(missing));
    EXPECT_EQ(sink.seen[1].errorCode, tessel::errors::kNotAProjectFile);
    EXPECT_EQ(sink.seen[1].file, File(notAProject));
    // Without an error code, the file and the detail are what identify this failure.
    EXPECT_EQ(sink.seen[2].errorCode, std::nullopt) << "not a link error";
    EXPECT_EQ(sink.seen[2].file, File(badId));
    EXPECT_FALSE(sink.seen[2].detail.empty());
    for (const Diagnostic& diagnostic : sink.seen) {
        EXPECT_EQ(diagnostic.operation, "clip data import of a project");
    }
    const auto alerts = TakeAlerts();
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[0].message, u"An Orvane Tessel error occurred.");
    EXPECT_EQ(alerts[1].message, u"An Orvane Tessel error occurred.");
    // Both link errors share one alert text, so only the sink tells them apart; the malformed
    // identifier is no link error and gets this other text.
    EXPECT_EQ(alerts[2].message, u"Unknown Tessel error.");
}

// The same exchange of sinks on top of the dialog fixture. The destructor body runs before the
// base class is destroyed, so the earlier sink is back in place by then.
class InteractiveDiagnosticsTest : public InteractiveTest {
protected:
    InteractiveDiagnosticsTest() : previous(SetDiagnosticsSink(&sink)) {}
    ~InteractiveDiagnosticsTest() override { SetDiagnosticsSink(previous); }

    RecordingSink sink;
    DiagnosticsSink* previous;
};

TEST_F(InteractiveDiagnosticsTest, ASelectDialogProjectThatCannotOpenNamesItsFile) {
    // The opening has to fail before a dialog exists, so running this handler at all counts as a
    // failure.
    WhenShown([](DialogPerson&) { FAIL() << "no dialog may be shown"; });
    SourceIdList ids;
    const File gone(FilePath("Gone.kinemoproj"));
    // The failed opening gives false, one alert for the user and one diagnostic that carries the
    // file.
    EXPECT_FALSE(SelectSourcesFromProject(servers.front().first, servers.front().second,
                                          hostWindow.get(), gone, settings, ids));
    EXPECT_EQ(AlertCount(), 1u);
    ASSERT_EQ(sink.seen.size(), 1u);
    EXPECT_EQ(sink.seen[0].operation, "open project");
    EXPECT_EQ(sink.seen[0].errorCode, tessel::errors::kFileNotFound);
    EXPECT_EQ(sink.seen[0].file, gone);
}

}  // namespace
}  // namespace tesselui::testing
