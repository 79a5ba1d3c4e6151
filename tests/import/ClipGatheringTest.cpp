/*
 * Feeds small clip documents to the import entry point and checks which project paths and
 * identifiers reach the import function. The table-driven cases replace the tokens G1 and G2 with
 * real identifiers, parse the document against a fake server, then compare the recorded imports,
 * the alert count and, where given, the paths the server was asked to open. The fixture shares the
 * backend of the server it creates, so it can check after each case that no project stayed open.
 * Two further tests cover a source that the server does not know and a parse handler driven by
 * hand, without a parser.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ClipTestSupport.h"
#include "FakeServerBackend.h"
#include "import/TesselClipParseHandler.h"
#include "moxcore/utility/Guid.h"
#include "tesselui/ClipDataImport.h"
#include "vell/uisupport/Alert.h"

namespace tesselui::testing {
namespace {

using moxcore::utility::Guid;

// The braced upper-case case and the handler test spell this identifier out again by hand, so a
// change here must be made in both.
const char* const kG1 = "6f1c0d1e-2a3b-4c5d-8e9f-0a1b2c3d4e5f";
const char* const kG2 = "0d9e8f7a-6b5c-4d3e-9f2a-1b0c9d8e7f60";

// One expected Import call. The ids hold tokens such as G1, in the order of the selection and with
// duplicates kept.
struct Expected {
    std::u16string path;
    std::vector<const char*> ids;
};

struct GatheringCase {
    // Also becomes the suffix of the test's name, so it may hold only letters and digits and must
    // be unique in the suite.
    const char* what;
    std::string document;  // "G1" and "G2" stand for the two identifiers
    std::vector<Expected> imports;
    // Failures that end in an alert. The import as a whole still has to answer true, since the
    // test expects that for each case.
    std::size_t alerts = 0;
    // The paths the server was asked to open, when the imports do not show them.
    std::vector<std::u16string> opened = {};

    void PrintTo(const GatheringCase& c, std::ostream* out) { *out << c.what; }
};

std::string WithGuids(std::string text) {
    for (auto [token, guid] : {std::pair{"G1", kG1}, std::pair{"G2", kG2}}) {
        // The search restarts at the beginning after each replacement. It ends because the
        // identifiers hold only digits, dashes and lower-case letters and so never contain a
        // token. The replaced length of 2 is that of both tokens.
        for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token)) {
            text.replace(at, 2, guid);
        }
    }
    return text;
}

class ClipGatheringTest : public ::testing::TestWithParam<GatheringCase> {
protected:
    // The fake server hands its backend out through the pointer, so the test can read what that
    // same server was asked to do.
    void SetUp() override { servers.emplace_back(MakeFakeServer({u".p"}, &backend), 0); }
    // Runs for the failing cases too: a project that was opened before its identifier turned out
    // to be malformed must have been closed again.
    void TearDown() override { EXPECT_EQ(backend->GetOpenProjectCount(), 0u); }

    ServerList servers;
    std::shared_ptr<FakeServerBackend> backend;
    RecordingImportFunc recorder;
};

TEST_P(ClipGatheringTest, RecordsPathsAndIdentifiersAsGathered) {
    const GatheringCase& c = GetParam();

    EXPECT_TRUE(ParseAndImportTesselClipData(servers, WithGuids(c.document), recorder));

    // Stops on a mismatch, because the loop below indexes the recorded calls by the expected ones.
    ASSERT_EQ(recorder.calls.size(), c.imports.size());
    for (std::size_t i = 0; i < c.imports.size(); ++i) {
        EXPECT_EQ(recorder.calls[i].path, c.imports[i].path) << i;
        SourceSelection expected;
        for (const char* id : c.imports[i].ids) {
            // The name expected beside each identifier is the Guid's own text, not the text in the
            // document, so the braced upper-case form must come out the same as plain G1.
            const Guid guid(std::string_view(WithGuids(id)));
            expected.emplace_back(guid, guid.ToUString());
        }
        EXPECT_EQ(recorder.calls[i].selection, expected) << i;
    }
    EXPECT_EQ(TakeAlerts().size(), c.alerts);
    // An empty list means unchecked, not that nothing was opened: the Plain case imports from
    // /x/a.p and leaves the list empty.
    if (!c.opened.empty()) {
        EXPECT_EQ(backend->openedPaths, c.opened);
    }
}

// Path and identifier text build up until a Source element ends, which records the pair. In
// ElementNamesAreCaseSensitive the end of the lower-case source records nothing, so the later path
// is appended and the server is asked for /x/a.p/x/c.p; the two joined identifiers make 72
// characters, which is no Guid, hence one alert and no import. KeyOrderIsCodeUnitOrder gives B
// (0x42), a (0x61), b (0x62), then U+00E4. A hex digit straight after a byte escape would be taken
// into the escape, so keep another character there.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipGatheringTest,
    ::testing::Values(
        GatheringCase{"Plain",
                      "<c><Source><ProjectPath>/x/a.p</ProjectPath><ID>G1</ID></Source></c>",
                      {{u"/x/a.p", {"G1"}}}},
        GatheringCase{"IdBeforePath",
                      "<c><Source><ID>G1</ID><ProjectPath>/x/a.p</ProjectPath></Source></c>",
                      {{u"/x/a.p", {"G1"}}}},
        GatheringCase{"ElementsOutsideTheSource",
                      "<c><ProjectPath>/x/a.p</ProjectPath><ID>G1</ID><Source/></c>",
                      {{u"/x/a.p", {"G1"}}}},
        GatheringCase{"TwoPathElementsConcatenate",
                      "<c><Source><ProjectPath>/x/</ProjectPath><ProjectPath>a.p</ProjectPath>"
                      "<ID>G1</ID></Source></c>",
                      {{u"/x/a.p", {"G1"}}}},
        GatheringCase{"TextAfterTheLastSourceIsUnused",
                      "<c><Source><ProjectPath>/x/a.p</ProjectPath><ID>G1</ID></Source>"
                      "<ProjectPath>/x/b.p</ProjectPath><ID>G2</ID></c>",
                      {{u"/x/a.p", {"G1"}}}},
        GatheringCase{"TextOutsidePathAndIdIsDropped",
                      "<c>lead<Source>junk<ProjectPath>/x/a.p</ProjectPath>more<ID>G1</ID>"
                      "tail</Source>end</c>",
                      {{u"/x/a.p", {"G1"}}}},
        GatheringCase{"OtherElementsInsideThePathAreTransparent",
                      "<c><Source><ProjectPath>/x/<b>a</b>.p</ProjectPath><ID>G1</ID>"
                      "</Source></c>",
                      {{u"/x/a.p", {"G1"}}}},
        GatheringCase{"IdEndStopsGatheringEvenInsideThePath",
                      "<c><Source><ProjectPath>/x/a.p<ID>G1</ID>tail</ProjectPath></Source></c>",
                      {{u"/x/a.p", {"G1"}}}},
        GatheringCase{"AttributesAreIgnored",
                      "<c><Source ProjectPath=\"/x/b.p\" ID=\"G2\"><ProjectPath kind=\"x\">/x/a.p"
                      "</ProjectPath><ID>G1</ID></Source></c>",
                      {{u"/x/a.p", {"G1"}}}},
        GatheringCase{"ReferencesAndCData",
                      "<c><Source><ProjectPath>/x/&amp;&#x41;&lt;<![CDATA[b]]>.p</ProjectPath>"
                      "<ID>G1</ID></Source></c>",
                      {{u"/x/&A<b.p", {"G1"}}}},
        GatheringCase{"LeadingWhitespaceAndNonAsciiStay",
                      "<c><Source><ProjectPath>\n  /x/\xc3\xa9t\xc3\xa9.p</ProjectPath>"
                      "<ID>G1</ID></Source></c>",
                      {{u"\n  /x/\u00e9t\u00e9.p", {"G1"}}}},
        GatheringCase{"SamePathAcrossSourcesKeepsOrderAndDuplicates",
                      "<c><Source><ProjectPath>/x/a.p</ProjectPath><ID>G1</ID></Source>"
                      "<Source><ProjectPath>/x/a.p</ProjectPath><ID>G2</ID></Source>"
                      "<Source><ProjectPath>/x/a.p</ProjectPath><ID>G1</ID></Source></c>",
                      {{u"/x/a.p", {"G1", "G2", "G1"}}}},
        GatheringCase{"KeyOrderIsCodeUnitOrder",
                      "<c><Source><ProjectPath>/x/b.p</ProjectPath><ID>G2</ID></Source>"
                      "<Source><ProjectPath>/x/a.p</ProjectPath><ID>G1</ID></Source>"
                      "<Source><ProjectPath>/x/B.p</ProjectPath><ID>G1</ID></Source>"
                      "<Source><ProjectPath>/x/\xc3\xa4.p</ProjectPath><ID>G1</ID></Source></c>",
                      {{u"/x/B.p", {"G1"}},
                       {u"/x/a.p", {"G1"}},
                       {u"/x/b.p", {"G2"}},
                       {u"/x/\u00e4.p", {"G1"}}}},
        GatheringCase{"ElementNamesAreCaseSensitive",
                      "<c><source><ProjectPath>/x/a.p</ProjectPath><ID>G1</ID></source>"
                      "<Source><projectpath>/x/b.p</projectpath><ProjectPath>/x/c.p"
                      "</ProjectPath><ID>G2</ID></Source></c>",
                      {},
                      1,
                      {u"/x/a.p/x/c.p"}},
        GatheringCase{"PrefixedNamesMeanNothing",
                      "<c xmlns:t=\"urn:t\"><t:Source><t:ProjectPath>/x/a.p</t:ProjectPath>"
                      "<t:ID>G1</t:ID></t:Source></c>",
                      {}},
        GatheringCase{"SourceWithoutPathOrIdRecordsEmptyTexts", "<c><Source/></c>", {}, 1},
        GatheringCase{"LowerCaseIdRecordsAnEmptyIdentifier",
                      "<c><Source><ProjectPath>/x/a.p</ProjectPath><id>G1</id></Source></c>",
                      {},
                      1,
                      {u"/x/a.p"}},
        GatheringCase{"BracedUpperCaseIdentifier",
                      "<c><Source><ProjectPath>/x/a.p</ProjectPath>"
                      "<ID>{6F1C0D1E-2A3B-4C5D-8E9F-0A1B2C3D4E5F}</ID></Source></c>",
                      {{u"/x/a.p", {"G1"}}}}),
    [](const auto& info) { return std::string(info.param.what); });

// One unknown identifier costs the whole project: /x/a.p is asked for G1, which is known, and G2,
// which is not, so neither is imported and one alert appears. /x/b.p comes later and still goes
// through.
TEST(ClipGathering, UnknownSourceDropsThatProjectOnlyAndClosesIt) {
    std::shared_ptr<FakeServerBackend> backend;
    ServerList servers = {{MakeFakeServer({u".p"}, &backend), 0}};
    backend->missingSources.insert(Guid(std::string_view(kG2)));
    RecordingImportFunc recorder;

    EXPECT_TRUE(ParseAndImportTesselClipData(
        servers,
        WithGuids("<c><Source><ProjectPath>/x/a.p</ProjectPath><ID>G1</ID></Source>"
                  "<Source><ProjectPath>/x/a.p</ProjectPath><ID>G2</ID></Source>"
                  "<Source><ProjectPath>/x/b.p</ProjectPath><ID>G1</ID></Source></c>"),
        recorder));

    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].path, u"/x/b.p");
    // Three Source elements lead to two openings, because the two that share a path are gathered
    // into one project.
    EXPECT_EQ(backend->openedPaths, (std::vector<std::u16string>{u"/x/a.p", u"/x/b.p"}));
    EXPECT_EQ(backend->GetOpenProjectCount(), 0u);
    EXPECT_EQ(TakeAlerts().size(), 1u);
}

// The handler on its own: it imports only when the parser reports the end of the document,
// and character data split over many calls gathers the same text.
TEST(ClipParseHandler, ImportsOnlyAtEndDocumentAndJoinsSplitText) {
    std::shared_ptr<FakeServerBackend> backend;
    ServerList servers = {{MakeFakeServer({u".p"}, &backend), 0}};
    RecordingImportFunc recorder;
    {
        TesselClipParseHandler handler(servers, recorder);
        const std::u16string path = u"/x/split.p";
        const std::u16string id = u"6f1c0d1e-2a3b-4c5d-8e9f-0a1b2c3d4e5f";
        // No start of Source is reported here; its end alone is enough to record the gathered
        // pair.
        handler.StartElement(u"ProjectPath", {});
        for (char16_t c : path) {
            handler.Characters(std::u16string(1, c));
        }
        handler.EndElement(u"ProjectPath");
        handler.StartElement(u"ID", {});
        // The cut falls inside the second group of the identifier: 6f1c0d1e-2 comes first, then
        // a3b and the rest.
        handler.Characters(id.substr(0, 10));
        handler.Characters(id.substr(10));
        handler.EndElement(u"ID");
        handler.EndElement(u"Source");
        EXPECT_TRUE(recorder.calls.empty());

        handler.EndDocument();
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0].path, path);
        EXPECT_EQ(Names(recorder.calls[0].selection), std::vector<std::u16string>{id});
    }
    {
        // Destroyed without EndDocument, as after a failed parse: nothing is opened.
        TesselClipParseHandler handler(servers, recorder);
        handler.StartElement(u"ProjectPath", {});
        handler.Characters(u"/x/never.p");
        handler.EndElement(u"ProjectPath");
        handler.EndElement(u"Source");
    }
    // Both counts still stand at one from the first handler, since the two blocks share the
    // recorder and the backend.
    EXPECT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(backend->openedPaths.size(), 1u);
}

}  // namespace
}  // namespace tesselui::testing
