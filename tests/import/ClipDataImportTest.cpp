/*
 * Runs ParseAndImportTesselClipData from clip document to host callback, on project files written
 * to a temporary folder and two embedded servers. A document is parsed completely first. Its
 * sources are then grouped by path, and for each path a server is found, the project opened, its
 * identifiers resolved, the host's Import called and the project closed. A failure within one
 * project becomes an alert and the next project goes on. False is left for a failed parse or an
 * exception outside those steps. Injected faults and call counts depend on the exact order of
 * server calls.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ClipTestSupport.h"
#include "moxcore/config/Localizer.h"
#include "moxcore/utility/Error.h"
#include "moxcore/utility/Guid.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Faults.h"
#include "tessel/LinkError.h"
#include "tesselui/ClipDataImport.h"
#include "vell/uisupport/Alert.h"

namespace tesselui::testing {
namespace {

using moxcore::utility::Guid;
namespace faults = tessel::faults;
namespace fs = std::filesystem;

// The texts expected when no translation is loaded. kLinkText goes with LinkError and with
// failures to find a server, file or source. kUnknownText covers everything else, such as an
// identifier that is not a guid or a foreign exception from the host.
const std::u16string kTitle = u"Tessel Error";
const std::u16string kLinkText = u"An Orvane Tessel error occurred.";
const std::u16string kUnknownText = u"Unknown Tessel error.";

// Each test gets its own folder, servers and guids. alpha belongs to the Kinemo server and beta to
// the Vireo server, so the import has to pick the server by file extension.
class ClipImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        kinemo = tessel::MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"});
        vireo = tessel::MakeEmbeddedServer(u"Vireo", u"Sequence", {u".vireoproj"});
        // The two numbers differ so that ServerListIsLeftAsItWas can notice a swapped or
        // overwritten entry.
        servers = {{kinemo, 11}, {vireo, -3}};

        // Both files share a folder, so alpha's path sorts before beta's. Many expectations below
        // depend on alpha being imported first.
        alpha = dir / "alpha.kinemoproj";
        // A3 sits inside a container, which makes the lookup go below the top level.
        WriteProjectFile(alpha, {SourceItem(u"Comp A1", a1), SourceItem(u"Comp A2", a2),
                                 ContainerItem(u"Bin", {SourceItem(u"Deep A3", a3)})});
        beta = dir / "beta.vireoproj";
        WriteProjectFile(beta, {SourceItem(u"Seq B1", b1)});
    }

    void TearDown() override {
        // Whatever happened, a clip import leaves no project open on any server.
        EXPECT_EQ(OpenProjects(servers), 0u);
    }

    bool Import(const std::string& document) {
        return ParseAndImportTesselClipData(servers, document, recorder);
    }

    // In the order of the calls, including a call that then threw.
    std::vector<std::u16string> ImportedPaths() const {
        std::vector<std::u16string> paths;
        for (const ImportCall& call : recorder.calls) {
            paths.push_back(call.path);
        }
        return paths;
    }

    // The standard two-project document: alpha with A1 and A2, beta with B1.
    std::string TwoProjects() const {
        // The fault cases count on this layout: source lookups one and two belong to alpha, and
        // the third to beta.
        return ClipDocument(
            {{alpha, a1.ToString()}, {alpha, a2.ToString()}, {beta, b1.ToString()}});
    }

    TempDir dir;
    tessel::Server kinemo;
    tessel::Server vireo;
    ServerList servers;
    fs::path alpha;
    fs::path beta;
    const Guid a1 = Guid::Generate();
    const Guid a2 = Guid::Generate();
    const Guid a3 = Guid::Generate();
    const Guid b1 = Guid::Generate();
    RecordingImportFunc recorder;
};

TEST_F(ClipImportTest, DeliversOneImportPerProjectWithItsServerFileAndSources) {
    EXPECT_TRUE(Import(TwoProjects()));

    ASSERT_EQ(recorder.calls.size(), 2u);
    const ImportCall& first = recorder.calls[0];
    EXPECT_TRUE(first.server == kinemo);
    EXPECT_EQ(first.path, U16(alpha));
    EXPECT_EQ(first.selection, (SourceSelection{{a1, u"Comp A1"}, {a2, u"Comp A2"}}));
    // The project is still open while the host's import runs, so the close has to come after the
    // call.
    EXPECT_EQ(first.openProjectsDuringCall, 1u);

    const ImportCall& second = recorder.calls[1];
    EXPECT_TRUE(second.server == vireo);
    EXPECT_EQ(second.path, U16(beta));
    EXPECT_EQ(second.selection, (SourceSelection{{b1, u"Seq B1"}}));
    EXPECT_TRUE(TakeAlerts().empty());
}

TEST_F(ClipImportTest, FindsSourcesInsideContainersAndAcceptsEveryGuidForm) {
    // Braces and capitals together make the text differ from what ToString gives, while it still
    // names the same guid.
    std::string upperBraced = "{" + a3.ToString() + "}";
    for (char& c : upperBraced) {
        // toupper is undefined for negative values, which a plain char can hold, hence the step
        // through unsigned char.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_TRUE(Import(ClipDocument({{alpha, upperBraced}})));
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].selection, (SourceSelection{{a3, u"Deep A3"}}));
}

TEST_F(ClipImportTest, SelectionKeepsDocumentOrderAndDuplicates) {
    // A2 is named both first and last. Sorting or removing duplicates would change the list the
    // host receives.
    EXPECT_TRUE(Import(
        ClipDocument({{alpha, a2.ToString()}, {alpha, a1.ToString()}, {alpha, a2.ToString()}})));
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].selection,
              (SourceSelection{{a2, u"Comp A2"}, {a1, u"Comp A1"}, {a2, u"Comp A2"}}));
}

TEST_F(ClipImportTest, ProjectsAreImportedInTheOrderOfTheirPathTexts) {
    // beta comes first in the document, yet alpha is imported first: document order holds within a
    // project, not between projects.
    EXPECT_TRUE(Import(ClipDocument({{beta, b1.ToString()}, {alpha, a1.ToString()}})));
    EXPECT_EQ(ImportedPaths(), (std::vector<std::u16string>{U16(alpha), U16(beta)}));
}

TEST_F(ClipImportTest, PathsDifferingInCaseAreTwoProjectsUpperCaseFirst) {
    // Needs a file system that tells case apart. Elsewhere the second write would replace the
    // first file.
    const fs::path lower = dir / "case.kinemoproj";
    const fs::path upper = dir / "Case.kinemoproj";
    WriteProjectFile(lower, {SourceItem(u"lower", a1)});
    // Both files use the guid A1 under different names, so the name in the selection shows which
    // file was really opened.
    WriteProjectFile(upper, {SourceItem(u"upper", a1)});

    EXPECT_TRUE(Import(ClipDocument({{lower, a1.ToString()}, {upper, a1.ToString()}})));

    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].path, U16(upper));
    EXPECT_EQ(Names(recorder.calls[0].selection), std::vector<std::u16string>{u"upper"});
    EXPECT_EQ(recorder.calls[1].path, U16(lower));
    EXPECT_EQ(Names(recorder.calls[1].selection), std::vector<std::u16string>{u"lower"});
}

TEST_F(ClipImportTest, DocumentWithoutSourcesImportsNothing) {
    // The second document has a ProjectPath outside any Source element, which must not count as a
    // source.
    const std::vector<std::string> documents = {
        "<TesselClip/>",
        "<TesselClip><ProjectPath>/x.kinemoproj</ProjectPath></TesselClip>",
        "<?xml version=\"1.0\"?><!-- nothing --><r>text</r>",
    };
    for (const std::string& document : documents) {
        // True because parsing succeeded. Having nothing to import is not a failure.
        EXPECT_TRUE(Import(document)) << document;
    }
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(TakeAlerts().empty());
}

// The paths below sort before alpha and beta, so each failure comes first and the test shows
// that the next projects are still processed.
struct FailingProjectCase {
    const char* what;
    std::string path;  // relative to the temporary folder
    std::string id;    // "" for A1's text
    std::u16string message;
};

// GoogleTest finds this overload by argument lookup and prints the short name when a case fails.
void PrintTo(const FailingProjectCase& c, std::ostream* out) {
    *out << c.what;
}

class ClipImportFailureTest : public ClipImportTest,
                              public ::testing::WithParamInterface<FailingProjectCase> {};

TEST_P(ClipImportFailureTest, AlertsSkipsTheProjectAndGoesOn) {
    const FailingProjectCase& c = GetParam();
    const fs::path failing = dir / c.path;
    // Only cases whose fault lies in the identifier get a real file. The .txt case fails for want
    // of a server, so it needs none.
    if (failing.extension() == ".kinemoproj" && c.path != "aa-missing.kinemoproj") {
        WriteProjectFile(failing, {SourceItem(u"Comp A1", a1)});
    }
    // A case that leaves the identifier empty gets A1's valid one, so that the path is its only
    // fault.
    const std::string id = c.id.empty() ? a1.ToString() : c.id;

    // The document order is failing, beta, alpha, while the import order is failing, alpha, beta.
    // Both good projects therefore come after the failure.
    EXPECT_TRUE(
        Import(ClipDocument({{failing, id}, {beta, b1.ToString()}, {alpha, a1.ToString()}})));

    EXPECT_EQ(ImportedPaths(), (std::vector<std::u16string>{U16(alpha), U16(beta)}));
    const auto alerts = TakeAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, kTitle);
    EXPECT_EQ(alerts[0].message, c.message);
}

// The unknown source is a well-formed guid that no item has, so it fails at the lookup and gets
// the link text. The other two do not parse as guids and get the unknown text. An empty identifier
// cannot be listed here because "" stands for A1. LowerCaseIdElementGivesAnEmptyIdentifier covers
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipImportFailureTest,
    ::testing::Values(FailingProjectCase{"NoServerForTheExtension", "aa.txt", "", kLinkText},
                      FailingProjectCase{"MissingFile", "aa-missing.kinemoproj", "", kLinkText},
                      FailingProjectCase{"UnknownSource", "aa.kinemoproj",
                                         "00000000-0000-0000-0000-0000000000ff", kLinkText},
                      FailingProjectCase{"NotAGuid", "aa.kinemoproj", "not-a-guid", kUnknownText},
                      FailingProjectCase{"BlankIdentifier", "aa.kinemoproj", " ", kUnknownText}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ClipImportTest, ContainerGuidIsNotASource) {
    // A container's guid names no source: the project's good identifiers go with it.
    const Guid bin = Guid::Generate();
    const fs::path project = dir / "bins.kinemoproj";
    WriteProjectFile(project, {SourceItem(u"S", a1), ProjectItem{1, u"Bin", bin, {}}});
    // A1 would resolve by itself. Nothing is imported because the second identifier of the same
    // project fails.
    EXPECT_TRUE(Import(ClipDocument({{project, a1.ToString()}, {project, bin.ToString()}})));
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(TakeAlerts().size(), 1u);
}

TEST_F(ClipImportTest, OneBadIdentifierDropsItsWholeProject) {
    // The bad identifier stands between two good ones. All identifiers of a project must therefore
    // resolve before the host is called, or alpha would arrive with part of its selection.
    EXPECT_TRUE(Import(ClipDocument({{alpha, a1.ToString()},
                                     {alpha, "0-bad"},
                                     {alpha, a2.ToString()},
                                     {beta, b1.ToString()}})));
    EXPECT_EQ(ImportedPaths(), std::vector<std::u16string>{U16(beta)});
    const auto alerts = TakeAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, kUnknownText);
}

TEST_F(ClipImportTest, LowerCaseIdElementGivesAnEmptyIdentifier) {
    // Element names are case-sensitive, so id is not read as the identifier. The source is still
    // recorded with its path, and its empty identifier then fails to parse as a guid.
    const std::string document = "<c><Source><ProjectPath>" + alpha.string() +
                                 "</ProjectPath><id>" + a1.ToString() + "</id></Source></c>";
    EXPECT_TRUE(Import(document));
    EXPECT_TRUE(recorder.calls.empty());
    const auto alerts = TakeAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, kUnknownText);
}

TEST_F(ClipImportTest, WhitespaceAroundThePathStaysPartOfIt) {
    // Leading white space keeps the extension, so the Kinemo server is asked for a file that
    // does not exist; trailing white space changes the extension, so no server is found.
    const std::string leading = "<c><Source><ProjectPath>\n  " + alpha.string() +
                                "</ProjectPath><ID>" + a1.ToString() + "</ID></Source></c>";
    const std::string trailing = "<c><Source><ProjectPath>" + alpha.string() +
                                 " \n</ProjectPath><ID>" + a1.ToString() + "</ID></Source></c>";
    EXPECT_TRUE(Import(leading));
    EXPECT_TRUE(Import(trailing));
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(TakeAlerts().size(), 2u);
    EXPECT_EQ(faults::GetCallCount("Server.OpenProject"), 2u);
}

struct FaultCase {
    const char* operation;
    // Counted from 1 over the whole import, across both projects.
    std::uint64_t nthCall;
    // The alert text is the same whatever the code is.
    std::int32_t code;
    // The projects still expected to reach the host, in import order.
    std::vector<const char*> imported;  // "alpha", "beta"
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.operation;
}

class ClipImportFaultTest : public ClipImportTest,
                            public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ClipImportFaultTest, LinkErrorAlertsAndTheOtherProjectIsImported) {
    const FaultCase& c = GetParam();
    // Has to come before Import. The fault hits just that one call, so the project that does not
    // make it goes through normally.
    faults::Inject(c.operation, c.nthCall, c.code);

    EXPECT_TRUE(Import(TwoProjects()));

    std::vector<std::u16string> expected;
    for (const char* name : c.imported) {
        // Any name other than "alpha" is taken as beta.
        expected.push_back(U16(std::string(name) == "alpha" ? alpha : beta));
    }
    EXPECT_EQ(ImportedPaths(), expected);
    const auto alerts = TakeAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, kTitle);
    EXPECT_EQ(alerts[0].message, kLinkText);
}

// The call number decides which project fails. OpenProject call 1 is alpha's and call 2 is beta's.
// GetSource is called twice for alpha, so call 2 still fails alpha and call 3 fails beta. The
// first GetName belongs to alpha's first source.
INSTANTIATE_TEST_SUITE_P(
    Faults, ClipImportFaultTest,
    ::testing::Values(
        FaultCase{"Server.GetProjectExtensions", 1, 5, {"beta"}},
        FaultCase{"Server.OpenProject", 1, tessel::errors::kServerUnavailable, {"beta"}},
        FaultCase{"Server.OpenProject", 2, tessel::errors::kFileNotFound, {"alpha"}},
        FaultCase{"Project.GetSource", 2, tessel::errors::kSourceNotFound, {"beta"}},
        FaultCase{"Project.GetSource", 3, -1, {"alpha"}},
        FaultCase{"Item.GetName", 1, tessel::errors::kServerLost, {"beta"}},
        // The import was delivered; the failed close is tried again so nothing stays open.
        FaultCase{"Server.CloseProject", 1, tessel::errors::kServerUnavailable, {"alpha", "beta"}}),
    [](const auto& info) {
        // GoogleTest does not accept a dot in a test name, so "Server.OpenProject" at call 2
        // becomes "ServerOpenProjectAt2". The number keeps two cases of one operation apart.
        std::string name = info.param.operation;
        name.erase(name.find('.'), 1);
        return name + "At" + std::to_string(info.param.nthCall);
    });

struct ThrowingImportCase {
    const char* what;
    // A function and not a stored exception, so each case can throw its own type, even a plain
    // int.
    std::function<void()> thrower;
    std::u16string message;
};

void PrintTo(const ThrowingImportCase& c, std::ostream* out) {
    *out << c.what;
}

class ClipImportHostThrowsTest : public ClipImportTest,
                                 public ::testing::WithParamInterface<ThrowingImportCase> {};

TEST_P(ClipImportHostThrowsTest, ThrowingImportIsCaughtAndTheProjectClosed) {
    // Call 1 is alpha's import, which leaves beta to show that the run goes on. Both members must
    // be set before Import.
    recorder.throwOnCall = 1;
    recorder.thrower = GetParam().thrower;

    EXPECT_TRUE(Import(TwoProjects()));

    // The first Import was made and threw; the second project is imported all the same.
    EXPECT_EQ(ImportedPaths(), (std::vector<std::u16string>{U16(alpha), U16(beta)}));
    const auto alerts = TakeAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, GetParam().message);
    // One close for each project: the throw from the host neither skips alpha's close nor causes a
    // second one.
    EXPECT_EQ(faults::GetCallCount("Server.CloseProject"), 2u);
}

// Only a LinkError gets the link text, even when the host throws it. The int is not a
// std::exception, so it can be stopped only by a handler that takes every type.
INSTANTIATE_TEST_SUITE_P(
    Throws, ClipImportHostThrowsTest,
    ::testing::Values(
        ThrowingImportCase{"LinkError", [] { throw tessel::LinkError(42); }, kLinkText},
        ThrowingImportCase{"StdException", [] { throw std::runtime_error("host"); }, kUnknownText},
        ThrowingImportCase{"CoreError",
                           [] { moxcore::utility::ThrowError("core error in the host"); },
                           kUnknownText},
        ThrowingImportCase{"NotAnException", [] { throw 17; }, kUnknownText}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ClipImportTest, HostChangingItsArgumentsDoesNotChangeWhatIsClosed) {
    class Meddler : public TesselImportFunc {
    public:
        // All three arguments are non-const references, so the host can replace them. The importer
        // therefore has to close the project through a server of its own and not through the one
        // it passed.
        void Import(tessel::Server& server, moxcore::filesupport::File& file,
                    SourceSelection& selection) override {
            server = tessel::Server();
            file = moxcore::filesupport::File();
            selection.clear();
            ++calls;
        }
        int calls = 0;
    } meddler;
    EXPECT_TRUE(ParseAndImportTesselClipData(servers, TwoProjects(), meddler));
    // Two calls: emptying the arguments of the first import leaves the second project untouched.
    // The fixture's TearDown then checks that both projects were closed.
    EXPECT_EQ(meddler.calls, 2);
    EXPECT_TRUE(TakeAlerts().empty());
}

TEST_F(ClipImportTest, FailedParseIsFalseAndImportsNothing) {
    std::string document = TwoProjects();
    // Three good sources come before the error. None is delivered, so importing cannot start until
    // the parser has reached the end.
    document += "<trailing/>";  // a second root element
    EXPECT_FALSE(Import(document));
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(TakeAlerts().empty());
}

TEST_F(ClipImportTest, ExceptionOutsideTheProjectStepsGivesFalseAndShowsNothingMore) {
    class ThrowingPresenter : public vell::uisupport::AlertPresenter {
    public:
        void Present(vell::uisupport::AlertKind, const std::u16string&, const std::u16string&,
                     moxui::ui::UI_Node*) override {
            // Counted before the throw, so the failed presentation is included.
            ++shown;
            throw std::runtime_error("presenter failed");
        }
        int shown = 0;
    } presenter;
    // The presenter lives on this test's stack and has to be removed before the function returns,
    // or the pointer would be left dangling.
    vell::uisupport::Alert::SetPresenter(&presenter);
    const fs::path unknown = dir / "a.txt";  // sorts first and fails

    // The .txt path finds no server, and the alert for that failure throws in turn. That exception
    // ends the whole import, so alpha, next in line, is not reached.
    const bool result = Import(ClipDocument({{unknown, a1.ToString()}, {alpha, a1.ToString()}}));
    // Taken out before the checks, so it is gone whatever their outcome.
    vell::uisupport::Alert::SetPresenter(nullptr);

    EXPECT_FALSE(result);
    EXPECT_EQ(presenter.shown, 1);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(ClipImportTest, ServerListIsLeftAsItWas) {
    // A copy taken beforehand, since Import is handed the list itself.
    const ServerList before = servers;
    EXPECT_TRUE(Import(TwoProjects()));
    ASSERT_EQ(servers.size(), 2u);
    for (std::size_t i = 0; i < servers.size(); ++i) {
        EXPECT_TRUE(servers[i].first == before[i].first);
        EXPECT_EQ(servers[i].second, before[i].second);
    }
}

TEST_F(ClipImportTest, AlertsAreLocalized) {
    moxcore::config::Localizer::Get().LoadFile(
        moxcore::filesupport::File(SourceDir() / "import" / "locales" / "fr_FR.txt"), "fr_FR");
    // alpha sorts before x.txt, so the bad identifier's alert comes first and the missing server's
    // second. One run thus covers both translated texts.
    EXPECT_TRUE(Import(ClipDocument({{alpha, "bad"}, {dir / "x.txt", a1.ToString()}})));

    const auto alerts = TakeAlerts();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].title, u"Erreur Tessel");
    EXPECT_EQ(alerts[0].message, u"Erreur Tessel inconnue.");
    EXPECT_EQ(alerts[1].message, u"Une erreur Orvane Tessel s'est produite.");
}

// Up to three failing projects get an alert each; beyond, one alert at the end sums up the rest,
// so that a paste naming thousands of missing projects cannot hold the user in alerts.
TEST_F(ClipImportTest, AlertsBeyondTheThirdAreSummedUpInOne) {
    struct SummaryCase {
        std::size_t missing;
        std::vector<std::u16string> messages;
    };
    // Three failures are the most that get no summary. With four, one is left over and the text is
    // singular. With 20000, the summary counts 20000 - 3 = 19997.
    const std::vector<SummaryCase> cases = {
        {1, {kLinkText}},
        {3, {kLinkText, kLinkText, kLinkText}},
        {4, {kLinkText, kLinkText, kLinkText, u"1 more project could not be imported."}},
        {20000, {kLinkText, kLinkText, kLinkText, u"19997 more projects could not be imported."}},
    };
    for (const auto& test : cases) {
        std::vector<std::pair<fs::path, std::string>> sources = {{alpha, a1.ToString()}};
        // These names sort after alpha, so the good project is imported before the failures begin.
        for (std::size_t i = 0; i < test.missing; ++i) {
            sources.emplace_back(dir / ("missing-" + std::to_string(i) + ".kinemoproj"),
                                 a1.ToString());
        }
        EXPECT_TRUE(Import(ClipDocument(sources))) << test.missing;
        // The good project is imported all the same.
        EXPECT_EQ(recorder.calls.size(), 1u) << test.missing;
        // All four rounds share one fixture, so the recorder has to be emptied to expect one call
        // again.
        recorder.calls.clear();
        std::vector<std::u16string> messages;
        for (const auto& alert : TakeAlerts()) {
            EXPECT_EQ(alert.title, kTitle);
            messages.push_back(alert.message);
        }
        EXPECT_EQ(messages, test.messages) << test.missing;
    }
}

TEST_F(ClipImportTest, TheSummaryAlertIsLocalized) {
    moxcore::config::Localizer::Get().LoadFile(
        moxcore::filesupport::File(SourceDir() / "import" / "locales" / "fr_FR.txt"), "fr_FR");
    std::vector<std::pair<fs::path, std::string>> sources;
    // Eight failures give three single alerts and a fourth for the remaining 8 - 3 = 5.
    for (int i = 0; i < 8; ++i) {
        // The empty identifier does not matter: each of these projects fails anyway, and the first
        // three messages are not checked here.
        sources.emplace_back(dir / ("missing-" + std::to_string(i) + ".kinemoproj"), "");
    }
    EXPECT_TRUE(Import(ClipDocument(sources)));
    const auto alerts = TakeAlerts();
    ASSERT_EQ(alerts.size(), 4u);
    EXPECT_EQ(alerts[3].title, u"Erreur Tessel");
    EXPECT_EQ(alerts[3].message, u"5 projets de plus n'ont pas pu être importés.");
}

// A server that never closes anything: the failures of the retried close are ignored and each
// project still gets exactly one alert.
TEST(ClipImportUnclosable, CloseFailuresAreIgnoredAfterTheAlert) {
    // Uses no fixture, because the TearDown of ClipImportTest expects no open projects, and here
    // no close can succeed.
    TempDir dir;
    const Guid source = Guid::Generate();
    WriteProjectFile(dir / "a.kinemoproj", {SourceItem(u"S", source)});
    WriteProjectFile(dir / "b.kinemoproj", {SourceItem(u"S", source)});
    ServerList servers = {
        {tessel::MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"}), 0}};
    // InjectFrom fails the first close and all later ones, while Inject fails a single call and
    // lets the retry succeed.
    faults::InjectFrom("Server.CloseProject", 1, tessel::errors::kServerUnavailable);
    RecordingImportFunc recorder;

    EXPECT_TRUE(
        ParseAndImportTesselClipData(servers,
                                     ClipDocument({{dir / "a.kinemoproj", source.ToString()},
                                                   {dir / "b.kinemoproj", source.ToString()}}),
                                     recorder));

    // Closing comes after the import, so both projects were already delivered when their close
    // failed.
    EXPECT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(TakeAlerts().size(), 2u);
    // Two projects with two attempts each: the close that fails and raises the alert, then one
    // retry whose failure is dropped.
    EXPECT_EQ(faults::GetCallCount("Server.CloseProject"), 4u);
}

}  // namespace
}  // namespace tesselui::testing
