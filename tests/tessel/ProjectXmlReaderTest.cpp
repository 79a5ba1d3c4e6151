// The reader that opens project files straight from expat against the general reader it leaves
// everything else to: what it takes it reads exactly as the general reader does, it takes the
// projects as they are written, and it takes no file that the general reader refuses.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ProjectReader.h"
#include "ProjectXmlReader.h"
#include "TesselTestSupport.h"
#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/UnicodeString.h"
#include "support/XmlText.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/ProjectGenerator.h"

namespace {

using tessel::LoadedProject;
using tessel::ProjectLimits;

// --- Documents written by hand, their pairs in the order given ------------------------------

std::string Pair(const std::string& key, const std::string& value) {
    // The key goes in unescaped and the value must already be a whole element, so a case can also
    // pass faulty markup as a value. Lines end in CRLF.
    return "<prop.pair>\r\n<key>" + key + "</key>\r\n" + value + "\r\n</prop.pair>\r\n";
}
// Pairs are joined in the order given, neither sorted nor checked for repeats. Some cases below
// rely on that to write a key twice, others to put type before children.
std::string List(const std::vector<std::string>& pairs) {
    std::string out = "<prop.list>\r\n";
    for (const auto& pair : pairs) {
        out += pair;
    }
    return out + "</prop.list>";
}
// The XML declaration is exactly 21 characters long up to its closing bracket. The entity case
// below cuts it off by that number, so a change to it here must be followed there.
std::string Document(const std::vector<std::string>& topPairs) {
    return "<?xml version='1.0'?>\r\n<prop.map version='4'>\r\n" + List(topPairs) +
           "\r\n</prop.map>\r\n";
}
// Signed, as item types are written. The readers tell the two kinds of number apart: a project
// version written with this helper is refused.
std::string Int(std::int32_t value) {
    return "<int type='signed' size='32'>" + std::to_string(value) + "</int>";
}
// Unsigned, as the project version and the count of children are written.
std::string UInt(std::uint32_t value) {
    return "<int type='unsigned' size='32'>" + std::to_string(value) + "</int>";
}
// Names are ustrings and guids are strings, and one does not stand in for the other: a name
// written with Str is refused. The text is escaped here, so callers pass it plain, as in "A & B
// <1>".
std::string UStr(const std::string& text) {
    return "<ustring>" + testsupport::EscapeXmlText(text) + "</ustring>";
}
std::string Str(const std::string& text) {
    return "<string>" + testsupport::EscapeXmlText(text) + "</string>";
}
// The number fills the last twelve digits, so Guid(3) ends in 000000000003. That makes 24 + 12 =
// 36 characters and a terminator, which fits the buffer of 40.
std::string Guid(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "e6000000-0000-4000-8000-%012d", n);
    return text;
}
std::string Source(const std::string& name, int guid) {
    return List({Pair("guid", Str(Guid(guid))), Pair("name", UStr(name)), Pair("type", Int(0))});
}
// The children map of `items`, as the writer orders its keys.
std::string Children(const std::vector<std::string>& items) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < items.size(); ++i) {
        keys.push_back("child-" + std::to_string(i));
    }
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Keys are sorted as text, not by number: with eleven items, child-10 stands before child-2.
    // Sorting the indices instead of the keys keeps each key with its item.
    std::sort(order.begin(), order.end(), [&](auto a, auto b) { return keys[a] < keys[b]; });
    std::vector<std::string> pairs;
    for (const std::size_t i : order) {
        pairs.push_back(Pair(keys[i], items[i]));
    }
    // "count" sorts after the "child-" keys, since o follows h, so a reader going forward meets
    // the children before it knows how many to expect. Without items the count is still written,
    // as 0.
    pairs.push_back(Pair("count", UInt(static_cast<std::uint32_t>(items.size()))));
    return List(pairs);
}
// In this key order the children stand before the type, so a reader going forward has the nested
// items in hand before it learns that their owner is a container, type 1.
std::string Bin(const std::string& name, int guid, const std::vector<std::string>& items) {
    return List({Pair("children", Children(items)), Pair("guid", Str(Guid(guid))),
                 Pair("name", UStr(name)), Pair("type", Int(1))});
}
std::string Project(const std::vector<std::string>& items) {
    // "TesselProject" stands before "root" because capitals sort before small letters. The root is
    // a container like any bin but has no name or guid, which the readers demand of items and not
    // of the root.
    return Document(
        {Pair("TesselProject", UInt(1)),
         Pair("root", List({Pair("children", Children(items)), Pair("type", Int(1))}))});
}

// A small project with every kind of item: nested bins, an empty one, a type the service does
// not know, names beyond ASCII and with markup in them.
std::string MixedProject() {
    // Seven items in all: four directly under the root and three inside Reels, so the deepest
    // stand at level two. The limit cases of the refusal test count on this, and taking items away
    // here can turn a refused file into a taken one.
    return Project(
        {Source("Intro", 1),
         Bin("Reels", 2,
             {Source("Caf\xC3\xA9 \xE2\x98\x95 \xF0\x9D\x84\x9E", 3), Bin("Empty", 4, {}),
              Source("A & B <1>", 5)}),
         List({Pair("guid", Str(Guid(6))), Pair("name", UStr("Mystery")), Pair("type", Int(7))}),
         Source("", 7)});
}

// --- Comparing what the two readers make ----------------------------------------------------

std::optional<LoadedProject> ReadDirect(const std::string& xml, const ProjectLimits& limits) {
    // An empty result means that the reader leaves the document to the general one. The File
    // beside the text is a default one, as these documents are not on disk.
    return tessel::ProjectXmlReader(limits).Read(xml, moxcore::filesupport::File());
}

// The general reader's project, or its message.
struct General {
    // Set when the read succeeded, empty when it threw.
    std::optional<LoadedProject> project;
    std::string error;
};
// Turns a refusal into a value, so that one test can hold it against the direct reader's empty
// result. Something thrown that is no std::exception passes through and fails the test.
General ReadGeneral(const std::string& xml, const ProjectLimits& limits) {
    General general;
    try {
        general.project = tessel::ProjectReader(limits).Read(xml, moxcore::filesupport::File());
    } catch (const std::exception& error) {
        general.error = error.what();
    }
    return general;
}

// Lists are compared by their place in the flat containers vector, not by following children down
// from the root, so both readers must store nested lists in the same order. The file field is not
// compared here.
void ExpectSame(const LoadedProject& direct, const LoadedProject& general) {
    EXPECT_EQ(direct.root, general.root);
    // Asserted, not just expected: the loop indexes both vectors by the general reader's size, and
    // a shorter direct result would be read past its end. The same holds for the items of each
    // list below.
    ASSERT_EQ(direct.containers.size(), general.containers.size());
    for (std::size_t id = 0; id < general.containers.size(); ++id) {
        const tessel::ItemList& want = *general.containers[id];
        const tessel::ItemList& got = *direct.containers[id];
        ASSERT_EQ(got.size(), want.size()) << "container " << id + 1;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].type, want[i].type) << "container " << id + 1 << " item " << i;
            EXPECT_EQ(got[i].name, want[i].name) << "container " << id + 1 << " item " << i;
            EXPECT_EQ(got[i].guid, want[i].guid) << "container " << id + 1 << " item " << i;
            EXPECT_EQ(got[i].children, want[i].children) << "container " << id + 1 << " item " << i;
        }
    }
}

// Both readers take `xml`, alike.
void ExpectTakenAlike(const std::string& xml, const ProjectLimits& limits = {}) {
    // The general reader goes first. If it refuses, the document is wrong for this check and its
    // message says why; only after that does an empty direct result count against the direct
    // reader.
    const General general = ReadGeneral(xml, limits);
    ASSERT_TRUE(general.project) << general.error;
    const auto direct = ReadDirect(xml, limits);
    ASSERT_TRUE(direct) << "left to the general reader";
    ExpectSame(*direct, *general.project);
}

std::string Written(const tessel::GeneratorOptions& options) {
    // Goes through the core library's own writer, not the helpers above, so the readers also meet
    // markup that was not shaped by hand here.
    return moxcore::proplist::WritePropList(tessel::GenerateProject(options));
}

TEST(ProjectXmlReaderTest, ProjectsAsTheyAreWrittenAreReadAsTheGeneralReaderReadsThem) {
    struct Case {
        const char* what;
        std::string xml;
    };
    // Leaving out the whole root or its children, or giving the root a name and a guid, must not
    // push a document to the general reader. Neither must the order of keys: one case puts the
    // root before the version and the type before the children.
    const std::vector<Case> cases = {
        {"no top container", Document({Pair("TesselProject", UInt(1))})},
        {"an empty root", Project({})},
        {"a root without children",
         Document({Pair("TesselProject", UInt(1)), Pair("root", List({Pair("type", Int(1))}))})},
        {"a root with a name and a guid",
         Document({Pair("TesselProject", UInt(1)),
                   Pair("root", List({Pair("guid", Str(Guid(9))), Pair("name", UStr("Top")),
                                      Pair("type", Int(1))}))})},
        {"every kind of item", MixedProject()},
        {"keys in another order, type before children",
         Document({Pair("root", List({Pair("type", Int(1)),
                                      Pair("children", Children({Source("One", 1)}))})),
                   Pair("TesselProject", UInt(1))})},
        {"a generated project", Written({2'000, 40, 6, 4})},
        {"a generated project of containers only", Written({300, 300, 3, 5})},
        {"a generated flat project", Written({1'500, 0, 1, 6})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectTakenAlike(c.xml);
    }
}

TEST(ProjectXmlReaderTest, TextsSplitAcrossPiecesOfTheFileAreReadWhole) {
    // A name far longer than one piece read from the file, and many more names than one piece
    // holds, so that texts and tags stand across the ends of pieces.
    const std::string longName(700'000, 'n');
    // The comment after the closing tag belongs to no element, so the reading goes on past the end
    // of the property list and must still give the project.
    const std::string xml =
        Project({Source("before", 1), Source(longName, 2), Source("after", 3)}) + "<!--" +
        std::string(1000, ' ') + "-->";
    const tesseltest::TempDir dir;
    for (const std::string& bytes : {xml, Written({5'000, 50, 4, 7})}) {
        const auto file = dir.Write("split.kinemoproj", bytes);
        // Calls the overload that opens a file, because ReadGeneral and ReadDirect hand over the
        // whole text at once and would not split anything. A throw from the general reader is not
        // caught and fails the test.
        const LoadedProject general = tessel::ProjectReader(ProjectLimits()).Read(file);
        const auto direct = tessel::ProjectXmlReader(ProjectLimits()).Read(file);
        ASSERT_TRUE(direct);
        ExpectSame(*direct, general);
        // ExpectSame leaves this field out, so it is checked here.
        EXPECT_EQ(direct->file, file);
    }
    const auto direct = tessel::ProjectXmlReader(ProjectLimits()).Read(dir.Write("long", xml));
    ASSERT_TRUE(direct);
    // Checked against the known text, so a fault shared by both readers would show. The project
    // has no bins: container 0 is the root's list and index 1 the long name. It is plain ASCII, so
    // each char widens to one UTF-16 unit.
    EXPECT_EQ((*direct->containers[0])[1].name, std::u16string(longName.begin(), longName.end()));
}

// Files the general reader takes but this one leaves to it: the server still opens them.
TEST(ProjectXmlReaderTest, UnusualProjectsAreLeftToTheGeneralReader) {
    struct Case {
        const char* what;
        std::string xml;
    };
    // Three cases put children on an item of type 0, where the general reader accepts even a text
    // or a bad count. Where the children come first, they have gone by before the type says
    // source, so the direct reader leaves such files alone instead of judging them.
    const std::vector<Case> cases = {
        {"a key the project does not know",
         Document({Pair("Comment", Str("made by hand")), Pair("TesselProject", UInt(1))})},
        {"an item with a key of its own",
         Project({List({Pair("colour", Int(3)), Pair("guid", Str(Guid(1))),
                        Pair("name", UStr("Tinted")), Pair("type", Int(0))})})},
        {"children read before the type says a source",
         Project(
             {List({Pair("children", Children({Source("Hidden", 2)})), Pair("guid", Str(Guid(1))),
                    Pair("name", UStr("Clip")), Pair("type", Int(0))})})},
        {"children after the type says a source",
         Project({List({Pair("type", Int(0)), Pair("guid", Str(Guid(1))),
                        Pair("name", UStr("Clip")), Pair("children", Str("none"))})})},
        {"a count that is no number, in a source's children",
         Project({List({Pair("children", List({Pair("count", Str("many"))})),
                        Pair("guid", Str(Guid(1))), Pair("name", UStr("Clip")),
                        Pair("type", Int(0))})})},
    };
    const tesseltest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const General general = ReadGeneral(c.xml, {});
        ASSERT_TRUE(general.project) << general.error;
        EXPECT_FALSE(ReadDirect(c.xml, {}));
        // Opening through a server shows the fallback at work: the direct reader has just declined
        // the same text, so the project that opens cannot have come from it.
        tessel::EmbeddedServer server(u"Kinemo", u"Composition", {u".kinemoproj"});
        const tessel::ProjectId id = server.OpenProject(dir.Write("unusual.kinemoproj", c.xml));
        EXPECT_EQ(server.GetRootItem(id).children, general.project->root);
        server.CloseProject(id);
    }
}

// The limit is named by a pointer to member, so one helper serves them all. The others keep their
// defaults, which leaves the lowered one as the cause of a refusal.
ProjectLimits With(std::size_t ProjectLimits::*field, std::size_t value) {
    ProjectLimits limits;
    limits.*field = value;
    return limits;
}

// Unlike Children, this makes no keys and adds no count, so a case can write a wrong count, a gap
// in the numbers or a key such as child-00.
std::string RootChildren(const std::vector<std::string>& pairs) {
    return Document({Pair("TesselProject", UInt(1)),
                     Pair("root", List({Pair("children", List(pairs)), Pair("type", Int(1))}))});
}

// The first pair follows the start tag of the top list, so the insert lands inside that list,
// between elements. In a text without a pair, find gives npos and insert throws std::out_of_range.
std::string BeforeFirstPair(std::string xml, const std::string& insert) {
    return xml.insert(xml.find("<prop.pair>"), insert);
}

// Every file the general reader refuses, this one refuses too (and leaves it to the general
// reader to say why): faults of the XML, of the property list and of the project, and limits.
TEST(ProjectXmlReaderTest, NoFileTheGeneralReaderRefusesIsTaken) {
    const std::string good = MixedProject();
    // The smallest project that both readers take, as the first test shows, so in the cases built
    // from it the inserted text is the one fault.
    const std::string version = Document({Pair("TesselProject", UInt(1))});
    struct Case {
        const char* what;
        std::string xml;
        ProjectLimits limits;
    };
    // Cutting 20 characters ends the text at "</prop.", inside the closing tag of the list.
    // substr(21) drops the XML declaration, because that case writes its own, and a second one
    // would be a fault in itself. The limits at the end lie below what MixedProject needs: 7 items
    // against 3, two levels against 1, guids of 36 characters against a text limit of 20.
    const std::vector<Case> cases = {
        {"malformed XML", good.substr(0, good.size() - 20), {}},
        {"an entity declaration",
         "<?xml version='1.0'?><!DOCTYPE prop.map [<!ENTITY e 'x'>]>" + good.substr(21),
         {}},
        {"another root element", "<prop.list/>", {}},
        {"another property-list version", "<prop.map version='5'><prop.list/></prop.map>", {}},
        {"a map of two lists", "<prop.map><prop.list/><prop.list/></prop.map>", {}},
        {"text between elements", BeforeFirstPair(version, "stray"), {}},
        {"an unknown element in a list", BeforeFirstPair(version, "<pair/>"), {}},
        {"a pair without a value",
         Document({"<prop.pair><key>TesselProject</key></prop.pair>"}),
         {}},
        {"a pair with two values",
         Document({"<prop.pair><key>TesselProject</key>" + UInt(1) + UInt(1) + "</prop.pair>"}),
         {}},
        {"a value before its key",
         Document({"<prop.pair>" + UInt(1) + "<key>TesselProject</key></prop.pair>"}),
         {}},
        {"an element inside a value",
         Document({Pair("TesselProject", "<int type='unsigned'>1<b/></int>")}),
         {}},
        {"a repeated top key",
         Document({Pair("TesselProject", UInt(1)), Pair("TesselProject", UInt(1))}),
         {}},
        {"no version", Document({Pair("root", List({Pair("type", Int(1))}))}), {}},
        {"version 2", Document({Pair("TesselProject", UInt(2))}), {}},
        {"a signed version", Document({Pair("TesselProject", Int(1))}), {}},
        {"a 64-bit version",
         Document({Pair("TesselProject", "<int type='unsigned' size='64'>1</int>")}),
         {}},
        {"a version that is no number",
         Document({Pair("TesselProject", "<int type='unsigned' size='32'>one</int>")}),
         {}},
        {"a root that is no container",
         Document({Pair("TesselProject", UInt(1)), Pair("root", Source("Top", 1))}),
         {}},
        {"a root that is no map",
         Document({Pair("TesselProject", UInt(1)), Pair("root", Int(1))}),
         {}},
        {"an item without a name",
         Project({List({Pair("guid", Str(Guid(1))), Pair("type", Int(0))})}),
         {}},
        {"an item without a guid",
         Project({List({Pair("name", UStr("a")), Pair("type", Int(0))})}),
         {}},
        {"an item without a type",
         Project({List({Pair("guid", Str(Guid(1))), Pair("name", UStr("a"))})}),
         {}},
        {"a name that is a string",
         Project(
             {List({Pair("guid", Str(Guid(1))), Pair("name", Str("a")), Pair("type", Int(0))})}),
         {}},
        {"a guid that is no guid",
         Project({List(
             {Pair("guid", Str("not-a-guid")), Pair("name", UStr("a")), Pair("type", Int(0))})}),
         {}},
        {"a type that is no number",
         Project({List({Pair("guid", Str(Guid(1))), Pair("name", UStr("a")),
                        Pair("type", "<int type='signed'>zero</int>")})}),
         {}},
        {"a repeated item key",
         Project({List({Pair("guid", Str(Guid(1))), Pair("name", UStr("a")),
                        Pair("name", UStr("b")), Pair("type", Int(0))})}),
         {}},
        {"a repeated child",
         RootChildren({Pair("child-0", Source("a", 1)), Pair("child-0", Source("b", 2)),
                       Pair("count", UInt(2))}),
         {}},
        {"a count above the children",
         RootChildren({Pair("child-0", Source("a", 1)), Pair("count", UInt(2))}),
         {}},
        {"a child beyond the count",
         RootChildren({Pair("child-1", Source("a", 1)), Pair("count", UInt(1))}),
         {}},
        {"a child key with a leading zero",
         RootChildren({Pair("child-00", Source("a", 1)), Pair("count", UInt(1))}),
         {}},
        {"children without a count", RootChildren({Pair("child-0", Source("a", 1))}), {}},
        {"more items than the limit", good, With(&ProjectLimits::maxItems, 3)},
        {"items deeper than the limit", good, With(&ProjectLimits::maxDepth, 1)},
        {"names longer than the limit together", good, With(&ProjectLimits::maxNameBytes, 20)},
        {"a text longer than the limit", good, With(&ProjectLimits::maxTextBytes, 20)},
        {"more keys open at once than the limit", good, With(&ProjectLimits::maxOpenKeys, 5)},
    };
    const tesseltest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case says something only if the general reader really refuses it, so its message is
        // checked before the direct reader's answer.
        EXPECT_FALSE(ReadGeneral(c.xml, c.limits).error.empty()) << "the general reader takes it";
        EXPECT_FALSE(ReadDirect(c.xml, c.limits));
        // The file overload is tried besides the in-memory one, as the last test shows that the
        // two can differ on the same bytes.
        EXPECT_FALSE(tessel::ProjectXmlReader(c.limits).Read(dir.Write("bad.kinemoproj", c.xml)));
    }
    // The same files within the limits are taken: the limits are what refused them.
    ExpectTakenAlike(good);
}

TEST(ProjectXmlReaderTest, AFileWithALongStretchWithoutEventsIsRefused) {
    // A comment gives no event: past the longest text, the general reader refuses the file it
    // reads in pieces; read whole, it takes it.
    const ProjectLimits limits = With(&ProjectLimits::maxTextBytes, 100'000);
    // The comment is six times the longest text allowed but is no text of the project, so it is
    // the long silence in the input that gets the file refused.
    const std::string xml = BeforeFirstPair(Document({Pair("TesselProject", UInt(1))}),
                                            "<!--" + std::string(600'000, 'c') + "-->");
    const tesseltest::TempDir dir;
    const auto file = dir.Write("comment.kinemoproj", xml);
    EXPECT_THROW(tessel::ProjectReader(limits).Read(file), std::exception);
    EXPECT_FALSE(tessel::ProjectXmlReader(limits).Read(file));
    // The same text under the same limits, handed over whole: the direct reader has to follow the
    // general one in this difference too.
    ExpectTakenAlike(xml, limits);
    // A shorter one is no fault.
    const std::string shorter = BeforeFirstPair(Document({Pair("TesselProject", UInt(1))}),
                                                "<!--" + std::string(90'000, 'c') + "-->");
    // 90,000 characters stay under the limit of 100,000, so a comment alone is no reason to leave
    // the file.
    EXPECT_TRUE(tessel::ProjectXmlReader(limits).Read(dir.Write("short.kinemoproj", shorter)));
}

}  // namespace
