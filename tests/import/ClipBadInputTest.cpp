/*
 * Feeds ParseAndImportTesselClipData documents that are malformed, wrongly encoded, huge, deeply
 * nested or built on entities. The fixture writes one good project to a temporary folder, and most
 * tests place a source naming it in the document, so that content which should have been ignored
 * shows up as a recorded import. The return value tells whether the document was accepted, the
 * recorder what was delivered, and the alerts what the user would have seen. A well-formed
 * document with an unusable path still counts as accepted and ends in an alert.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ClipTestSupport.h"
#include "moxcore/utility/Guid.h"
#include "tessel/EmbeddedServer.h"
#include "tesselui/ClipDataImport.h"
#include "vell/uisupport/Alert.h"

namespace tesselui::testing {
namespace {

using moxcore::utility::Guid;
namespace fs = std::filesystem;

constexpr std::size_t kFiftyMegabytes = 50u * 1024u * 1024u;

// Bad documents must give false (or the imports delivered before the error), show no alert of
// their own, open nothing that stays open and read nothing from outside the document.
class ClipBadInputTest : public ::testing::Test {
protected:
    // The project has to exist on disk with a matching source. Otherwise a refused document and a
    // failed project would both leave the recorder empty.
    void SetUp() override {
        servers = {{tessel::MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"}), 0}};
        good = dir / "good.kinemoproj";
        WriteProjectFile(good, {SourceItem(u"Good", source)});
    }
    // Runs after each test, so refused documents are also checked for projects left open.
    void TearDown() override { EXPECT_EQ(OpenProjects(servers), 0u); }

    bool Import(const std::string& document) {
        return ParseAndImportTesselClipData(servers, document, recorder);
    }

    // One Source element naming the good project.
    std::string GoodSource() const {
        // The path is escaped because a temporary folder name may hold characters such as & that
        // would break the markup by themselves.
        return "<Source><ProjectPath>" + EscapeXmlText(good.string()) + "</ProjectPath><ID>" +
               source.ToString() + "</ID></Source>";
    }

    // Expects the document to be refused with nothing imported and nothing shown.
    void ExpectRefused(const std::string& document, const std::string& what) {
        // These are EXPECT checks, so a loop goes on after a bad case. The text in what is then
        // the only sign of which document failed.
        EXPECT_FALSE(Import(document)) << what;
        EXPECT_TRUE(recorder.calls.empty()) << what;
        EXPECT_TRUE(TakeAlerts().empty()) << what;
        // Cleared so that an unexpected import in one case is not reported again for the cases
        // after it.
        recorder.calls.clear();
    }

    TempDir dir;
    ServerList servers;
    fs::path good;
    const Guid source = Guid::Generate();
    RecordingImportFunc recorder;
};

TEST_F(ClipBadInputTest, MalformedDocumentsAreRefused) {
    const std::string s = GoodSource();
    // Wherever the good source is present it is complete, so an importer that acted on it before
    // seeing the error would be caught. The zero byte is added through a counted std::string
    // because a plain literal would end there.
    const std::vector<std::string> documents = {
        "",
        "   \n",
        "plain text",
        "<c>" + s,
        "<c><Source></c>",
        "<c>" + s + "</d>",
        "<<>>",
        "<c a='1' a='2'>" + s + "</c>",
        "<c>&undefined;" + s + "</c>",
        std::string("<c>") + s + std::string(1, '\0') + "</c>",
        "<c>" + s + "</c><c/>",
        "<c>" + s + "</c>trailing",
        "<?xml version='1.0' encoding='no-such-encoding'?><c>" + s + "</c>",
        "<c>" + s + "<!-- open comment </c>",
        "<c><![CDATA[" + s + "</c>",
        "<c>\x01" + s + "</c>",
    };
    for (std::size_t i = 0; i < documents.size(); ++i) {
        ExpectRefused(documents[i], "document " + std::to_string(i));
    }
}

TEST_F(ClipBadInputTest, EveryTruncationIsRefused) {
    // Nothing may follow the closing root tag. With a final newline, the prefix lacking only that
    // newline would be a complete document and would rightly import.
    const std::string root = "<TesselClip>" + GoodSource() + GoodSource() + "</TesselClip>";
    const std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + root;
    // Runs from the empty text up to the document without its last ">". Cuts after the first
    // source matter most, as one whole source has been read by then.
    for (std::size_t length = 0; length < document.size(); ++length) {
        ExpectRefused(document.substr(0, length), "length " + std::to_string(length));
    }
    EXPECT_TRUE(Import(document));
    // Both sources name the same project, so the full document gives one import and not two.
    EXPECT_EQ(recorder.calls.size(), 1u);
}

TEST_F(ClipBadInputTest, InvalidUtf8IsRefused) {
    // The kinds covered are a stray continuation byte, sequences cut short, an overlong form, an
    // encoded surrogate, a value past the Unicode range and a byte UTF-8 has no use for.
    const std::vector<std::string> sequences = {
        "\x80", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff", "\xe2\x82",
    };
    for (const std::string& bad : sequences) {
        // The byte after each sequence is "<", which cannot continue it, so the cut-short ones
        // stay incomplete.
        ExpectRefused("<c><Source><ProjectPath>" + good.string() + bad + "</ProjectPath><ID>" +
                          source.ToString() + "</ID></Source></c>",
                      "in the path");
        // The same bytes stand in the start and end tags, so the names match and the encoding is
        // the only thing wrong.
        ExpectRefused("<c><Source" + bad + "></Source" + bad + ">" + GoodSource() + "</c>",
                      "in a name");
        // The bad bytes sit outside the Source element, after a good source. Text that no import
        // would use has to be valid too.
        ExpectRefused("<c>" + GoodSource() + "<ID>" + bad + "</ID></c>", "in an identifier");
    }
}

TEST_F(ClipBadInputTest, DeclaredEncodingIsHonoured) {
    // The file name is built from UTF-16, while the document spells the same letter as one Latin-1
    // byte. The import finds the file only if the parser converts from the declared encoding. That
    // lone byte would be invalid in UTF-8.
    const fs::path latin = dir / fs::path(u"caf\u00e9.kinemoproj");
    WriteProjectFile(latin, {SourceItem(u"Caf\u00e9", source)});
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><c><Source>"
        "<ProjectPath>" +
        (dir / "caf").string() + "\xe9.kinemoproj" + "</ProjectPath><ID>" + source.ToString() +
        "</ID></Source></c>";
    EXPECT_TRUE(Import(document));
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].path, U16(latin));
    EXPECT_EQ(Names(recorder.calls[0].selection), std::vector<std::u16string>{u"Caf\u00e9"});
}

TEST_F(ClipBadInputTest, FiftyMegabyteDocumentsAreHandled) {
    // Filler in an ignored element around one good source.
    std::string filler =
        "<c><pad>" + std::string(kFiftyMegabytes, 'x') + "</pad>" + GoodSource() + "</c>";
    EXPECT_TRUE(Import(filler));
    EXPECT_EQ(recorder.calls.size(), 1u);
    recorder.calls.clear();
    // clear alone may keep the capacity, so shrink_to_fit asks for the memory back before the next
    // 50 MB text is built.
    filler.clear();
    filler.shrink_to_fit();

    // A path of 50 MB: opening it fails like any other missing file.
    std::string hugePath = "<c><Source><ProjectPath>/" + std::string(kFiftyMegabytes, 'p') +
                           ".kinemoproj</ProjectPath><ID>" + source.ToString() +
                           "</ID></Source></c>";
    // True with no import: the document itself is well formed, and the failure belongs to its one
    // project, which gets the single alert.
    EXPECT_TRUE(Import(hugePath));
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(TakeAlerts().size(), 1u);
}

TEST_F(ClipBadInputTest, FiftyMegabytesOfSourcesGiveOneImport) {
    const std::string one = GoodSource();
    std::string document = "<c>";
    // The last append starts below the limit, so the loop ends less than one source above it and
    // does not have to reallocate.
    document.reserve(kFiftyMegabytes + one.size());
    std::size_t count = 0;
    while (document.size() < kFiftyMegabytes) {
        document += one;
        ++count;
    }
    document += "</c>";

    EXPECT_TRUE(Import(document));
    ASSERT_EQ(recorder.calls.size(), 1u);
    // Repeated sources are kept, so the selection has one entry for each copy written, all in a
    // single import.
    EXPECT_EQ(recorder.calls[0].selection.size(), count);
}

TEST_F(ClipBadInputTest, DeepNestingEndsWithoutCrash) {
    for (std::size_t depth : {100'000u, 1'000'000u}) {
        std::string document;
        // Each level takes seven bytes, three for the start tag and four for the end tag. The 200
        // leaves room for the source.
        document.reserve(depth * 7 + 200);
        for (std::size_t i = 0; i < depth; ++i) {
            document += "<a>";
        }
        document += GoodSource();
        for (std::size_t i = 0; i < depth; ++i) {
            document += "</a>";
        }
        const bool result = Import(document);
        // Within the parser's depth limit the document imports; beyond it nothing does.
        EXPECT_EQ(recorder.calls.size(), result ? 1u : 0u) << depth;
        // Only the million levels have a fixed answer. At a hundred thousand either result passes,
        // provided the recorder agrees with it.
        if (depth == 1'000'000u) {
            EXPECT_FALSE(result);
        }
        recorder.calls.clear();
        EXPECT_TRUE(TakeAlerts().empty());
    }
}

TEST_F(ClipBadInputTest, EntityExpansionBombsAreRefused) {
    // Each entity refers ten times to the one before. l1 holds ten copies of l0, and l9 would hold
    // 10^9 copies, about 3 GB of text from a very short document.
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE c [<!ENTITY l0 \"lol\">";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) {
            laughs += "&l" + std::to_string(i - 1) + ";";
        }
        laughs += "\">";
    }
    laughs += "]><c><Source><ProjectPath>&l9;</ProjectPath><ID>" + source.ToString() +
              "</ID></Source></c>";

    // No nesting here: 10,000 references to a 100,000 character entity would make 10^9 characters
    // from roughly 150 KB, so a limit on entity depth alone would not stop it.
    std::string quadratic = "<!DOCTYPE c [<!ENTITY big \"" + std::string(100'000, 'q') + "\">]><c>";
    for (int i = 0; i < 10'000; ++i) {
        quadratic += "&big;";
    }
    quadratic += GoodSource() + "</c>";

    // Expands to next to nothing, so its refusal cannot come from a size limit.
    const std::string parameter =
        "<!DOCTYPE c [<!ENTITY % p \"<!ENTITY x 'y'>\"> %p;]><c>&x;" + GoodSource() + "</c>";

    ExpectRefused(laughs, "billion laughs");
    ExpectRefused(quadratic, "quadratic blow-up");
    ExpectRefused(parameter, "parameter entity");
}

TEST_F(ClipBadInputTest, ExternalEntitiesAreNeverRead) {
    // The secret file holds a path that would import the good project if it were read.
    const fs::path secret = dir / "secret.txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before any
    // document is parsed.
    std::ofstream(secret) << good.string();
    const fs::path dtd = dir / "secret.dtd";
    // Reading this file alone reveals nothing: it declares p as a reference to the secret file, so
    // a leak takes two loads.
    std::ofstream(dtd) << "<!ENTITY p SYSTEM \"file://" << secret.string() << "\">";
    const std::string id = "<ID>" + source.ToString() + "</ID>";

    const std::string systemEntity = "<!DOCTYPE c [<!ENTITY p SYSTEM \"file://" + secret.string() +
                                     "\">]><c><Source><ProjectPath>&p;</ProjectPath>" + id +
                                     "</Source></c>";
    // The same target as a plain path, without the file scheme.
    const std::string relativeEntity = "<!DOCTYPE c [<!ENTITY p SYSTEM \"" + secret.string() +
                                       "\">]><c><Source><ProjectPath>&p;</ProjectPath>" + id +
                                       "</Source></c>";
    const std::string parameterEntity = "<!DOCTYPE c [<!ENTITY % d SYSTEM \"file://" +
                                        dtd.string() +
                                        "\"> %d;]><c><Source><ProjectPath>&p;"
                                        "</ProjectPath>" +
                                        id + "</Source></c>";
    ExpectRefused(systemEntity, "system entity");
    ExpectRefused(relativeEntity, "system entity by path");
    ExpectRefused(parameterEntity, "external parameter entity");

    // An external subset is not loaded either: whatever the parser makes of the reference,
    // the secret path never reaches the import.
    const std::string externalSubset = "<!DOCTYPE c SYSTEM \"file://" + dtd.string() +
                                       "\"><c><Source><ProjectPath>&p;</ProjectPath>" + id +
                                       "</Source></c>";
    // The result is ignored because the reference to p may or may not be an error when its
    // declaration was not loaded. What counts is checked below, in the imports and in the alert
    // texts.
    Import(externalSubset);
    for (const ImportCall& call : recorder.calls) {
        EXPECT_NE(call.path, U16(good));
    }
    for (const auto& alert : TakeAlerts()) {
        EXPECT_EQ(alert.message.find(U16(good)), std::u16string::npos);
    }
}

}  // namespace
}  // namespace tesselui::testing
