// Project files read in one pass as they stream in: keys in any order, "type" after
// "children", faults found in the order a reader of the whole tree finds them, and files far
// larger than fit comfortably in memory as a tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "TesselTestSupport.h"
#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/UnicodeString.h"
#include "support/XmlText.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/ErrorCodes.h"
#include "tessel/LinkError.h"
#include "tessel/ProjectGenerator.h"

namespace {

using moxcore::proplist::PropList;
using moxcore::proplist::PropValue;
using moxcore::proplist::WritePropList;
using tessel::LinkError;
namespace errors = tessel::errors;

// --- Property lists written by hand, their pairs in the order given -------------------------

using testsupport::EscapeXmlText;

std::string Pair(const std::string& key, const std::string& value) {
    return "<prop.pair><key>" + key + "</key>" + value + "</prop.pair>\n";
}
std::string List(const std::vector<std::string>& pairs) {
    std::string out = "<prop.list>\n";
    for (const auto& pair : pairs) {
        out += pair;
    }
    return out + "</prop.list>";
}
std::string Document(const std::vector<std::string>& topPairs) {
    return "<?xml version='1.0'?>\n<prop.map version='4'>\n" + List(topPairs) + "\n</prop.map>\n";
}
std::string Int(std::int32_t value) {
    return "<int type='signed' size='32'>" + std::to_string(value) + "</int>";
}
std::string UInt(std::uint32_t value) {
    return "<int type='unsigned' size='32'>" + std::to_string(value) + "</int>";
}
std::string UStr(const std::string& text) {
    return "<ustring>" + EscapeXmlText(text) + "</ustring>";
}
std::string Str(const std::string& text) {
    return "<string>" + EscapeXmlText(text) + "</string>";
}

std::string Guid(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "d5000000-0000-4000-8000-%012d", n);
    return text;
}

// An item's pairs, "children" first and "type" last: the order that most needs care.
std::vector<std::string> ItemPairs(std::int32_t type, const std::string& name, int guid,
                                   const std::string& children = {}) {
    std::vector<std::string> pairs;
    if (!children.empty()) {
        pairs.push_back(Pair("children", children));
    }
    pairs.push_back(Pair("guid", Str(Guid(guid))));
    pairs.push_back(Pair("name", UStr(name)));
    pairs.push_back(Pair("type", Int(type)));
    return pairs;
}
std::string Source(const std::string& name, int guid) {
    return List(ItemPairs(tessel::kItemTypeSource, name, guid));
}
std::string Bin(const std::string& name, int guid, const std::string& children) {
    return List(ItemPairs(tessel::kItemTypeContainer, name, guid, children));
}

// A children map holding `items` in the order of `order` (indices into items), "count" last.
std::string Children(const std::vector<std::string>& items, const std::vector<int>& order = {}) {
    std::vector<std::string> pairs;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::size_t at = order.empty() ? i : std::size_t(order[i]);
        pairs.push_back(Pair("child-" + std::to_string(at), items[at]));
    }
    pairs.push_back(Pair("count", UInt(std::uint32_t(items.size()))));
    return List(pairs);
}

std::string Project(const std::string& rootChildren) {
    return Document({Pair("root", List({Pair("children", rootChildren),
                                        Pair("type", Int(tessel::kItemTypeContainer))})),
                     Pair("TesselProject", UInt(1))});
}

// A whole property list in its storage form with the pairs of every list shuffled.
std::string ShuffledXml(const PropList& list, std::mt19937& random);

std::string ValueXml(const PropValue& value, std::mt19937& random) {
    if (const auto* v = std::get_if<std::int32_t>(&value)) {
        return Int(*v);
    }
    if (const auto* v = std::get_if<std::uint32_t>(&value)) {
        return UInt(*v);
    }
    if (const auto* v = std::get_if<std::string>(&value)) {
        return Str(*v);
    }
    if (const auto* v = std::get_if<std::u16string>(&value)) {
        return UStr(moxcore::utility::UTF16to8(*v));
    }
    if (const auto* v = std::get_if<std::shared_ptr<PropList>>(&value)) {
        return ShuffledXml(**v, random);
    }
    ADD_FAILURE() << "a value kind projects do not hold";
    return {};
}

std::string ShuffledXml(const PropList& list, std::mt19937& random) {
    std::vector<std::string> pairs;
    for (const auto& [key, value] : list.Values()) {
        pairs.push_back(Pair(key, ValueXml(value, random)));
    }
    std::shuffle(pairs.begin(), pairs.end(), random);
    return List(pairs);
}

// --- What the server holds ------------------------------------------------------------------

// Every container by id, each item with its type, name, guid and container id; then every
// source as GetSource finds it by its guid.
std::vector<std::string> Dump(tessel::EmbeddedServer& server, tessel::ProjectId project) {
    std::vector<std::string> lines{"root " + std::to_string(server.GetRootItem(project).children)};
    std::vector<moxcore::utility::Guid> sources;
    for (tessel::ContainerId id = 1;; ++id) {
        std::shared_ptr<const tessel::ItemList> items;
        try {
            items = server.GetContainerItems(project, id);
        } catch (const LinkError&) {
            break;
        }
        for (const tessel::ItemRecord& item : *items) {
            lines.push_back(std::to_string(id) + ": " + std::to_string(item.type) + " " +
                            moxcore::utility::UTF16to8(item.name) + " " + item.guid.ToString() +
                            " " + std::to_string(item.children));
            if (item.type == tessel::kItemTypeSource) {
                sources.push_back(item.guid);
            }
        }
    }
    for (const auto& guid : sources) {
        lines.push_back("source " + guid.ToString() + " " +
                        moxcore::utility::UTF16to8(server.GetSource(project, guid).name));
    }
    return lines;
}

std::vector<std::string> OpenAndDump(const std::string& xml,
                                     const tessel::ProjectLimits& limits = {}) {
    tesseltest::TempDir dir;
    tessel::EmbeddedServer server(u"Kinemo", u"Composition", {u".kinemoproj"}, limits);
    const tessel::ProjectId id = server.OpenProject(dir.Write("p.kinemoproj", xml));
    std::vector<std::string> lines = Dump(server, id);
    server.CloseProject(id);
    return lines;
}

// The refusal's message; fails the test when the file opens or is refused with another code.
std::string Refusal(const std::string& xml, const tessel::ProjectLimits& limits = {}) {
    tesseltest::TempDir dir;
    tessel::EmbeddedServer server(u"Kinemo", u"Composition", {u".kinemoproj"}, limits);
    try {
        server.CloseProject(server.OpenProject(dir.Write("p.kinemoproj", xml)));
    } catch (const LinkError& error) {
        EXPECT_EQ(error.errorCode, errors::kNotAProjectFile) << error.what();
        EXPECT_EQ(server.GetOpenProjectCount(), 0u);
        return error.what();
    }
    ADD_FAILURE() << "opened";
    return {};
}

// --- Tests ----------------------------------------------------------------------------------

TEST(StreamingProjectTest, ContainersAreNumberedDepthFirstInChildIndexOrder) {
    // The file gives child-1 before child-0 at both levels, and every "type" last.
    const std::string inner = Children({Source("C", 3), Bin("D", 4, Children({}))}, {1, 0});
    const std::string xml =
        Project(Children({Bin("A", 1, inner), Bin("B", 2, Children({Source("E", 5)}))}, {1, 0}));
    const std::vector<std::string> expected = {
        "root 1",
        "1: 1 A " + Guid(1) + " 2",
        "1: 1 B " + Guid(2) + " 4",
        "2: 0 C " + Guid(3) + " 0",
        "2: 1 D " + Guid(4) + " 3",
        "4: 0 E " + Guid(5) + " 0",
        "source " + Guid(3) + " C",
        "source " + Guid(5) + " E",
    };
    EXPECT_EQ(OpenAndDump(xml), expected);
}

TEST(StreamingProjectTest, KeysInAnyOrderReadAsTheWriterOrdersThem) {
    const tessel::GeneratorOptions shapes[] = {
        {300, 0, 1, 7},     // one flat container: child-10 comes before child-2 in the file
        {400, 60, 4, 8},    // nested containers of every size
        {120, 120, 12, 9},  // containers only, deep
    };
    for (const auto& shape : shapes) {
        const PropList project = tessel::GenerateProject(shape);
        const std::vector<std::string> sorted = OpenAndDump(WritePropList(project));
        ASSERT_EQ(sorted.size(), 1 + 2 * shape.items - shape.containers) << shape.items;
        for (unsigned seed = 1; seed <= 3; ++seed) {
            std::mt19937 random(seed);
            const std::string shuffled = "<?xml version='1.0'?>\n<prop.map version='4'>\n" +
                                         ShuffledXml(project, random) + "\n</prop.map>\n";
            EXPECT_EQ(OpenAndDump(shuffled), sorted) << shape.items << " items, seed " << seed;
        }
    }
}

TEST(StreamingProjectTest, TheChildrenOfAnItemThatIsNoContainerAreIgnored) {
    // "children" comes before "type" in both items, so it is read before the type is known; a
    // broken child inside it must not matter, nor may its bin take a container id.
    const std::string brokenChildren =
        Children({List({Pair("type", Int(0))}), Bin("Hidden", 9, Children({}))});
    const std::string source = List(ItemPairs(tessel::kItemTypeSource, "S", 1, brokenChildren));
    const std::string other = List(ItemPairs(5, "Other", 2, brokenChildren));
    const std::string xml = Project(Children({source, other, Bin("B", 3, Children({}))}));
    const std::vector<std::string> expected = {
        "root 1",
        "1: 0 S " + Guid(1) + " 0",
        "1: 5 Other " + Guid(2) + " 0",
        "1: 1 B " + Guid(3) + " 2",
        "source " + Guid(1) + " S",
    };
    EXPECT_EQ(OpenAndDump(xml), expected);
}

TEST(StreamingProjectTest, TheFirstFaultInChildIndexOrderIsReported) {
    const std::string noName =
        List({Pair("guid", Str(Guid(7))), Pair("type", Int(tessel::kItemTypeSource))});
    const std::string noType = List({Pair("guid", Str(Guid(8))), Pair("name", UStr("T"))});
    const std::string badCount =
        Bin("Bad count", 6, List({Pair("child-0", Source("X", 1)), Pair("count", UInt(2))}));
    std::vector<std::string> twelve;
    for (int i = 0; i < 12; ++i) {
        twelve.push_back(Source("S" + std::to_string(i), 100 + i));
    }
    const auto with = [&](std::vector<std::pair<int, std::string>> changes) {
        std::vector<std::string> items = twelve;
        for (auto& [index, item] : changes) {
            items[std::size_t(index)] = item;
        }
        return items;
    };
    // A file ordered as written: child-0, child-1, child-10, child-11, child-2, ...
    const std::vector<int> writerOrder = {0, 1, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9};
    const struct {
        std::string name;
        std::string xml;
        std::string expected;
    } cases[] = {
        {"two bad children, the later in the file has the lower index",
         Project(Children(with({{10, noName}, {2, noType}}), writerOrder)),
         "root/child-2: \"type\""},
        {"a bad grandchild before a bad child of a lower index",
         Project(Children(with({{1, Bin("B", 5, Children({noName}))}, {0, noType}}),
                          {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})),
         "root/child-0: \"type\""},
        {"a bad count in a child's children before a bad later child",
         Project(Children(with({{3, badCount}, {11, noName}}), writerOrder)),
         "root/child-3: \"count\" 2 does not match"},
        {"a missing child before a bad child",
         Project(
             List({Pair("child-0", twelve[0]), Pair("child-1", twelve[1]), Pair("child-3", noName),
                   Pair("child-x", twelve[2]), Pair("count", UInt(4))})),
         "root/child-2: missing, or not a map"},
        {"a bad child before a missing one",
         Project(
             List({Pair("child-0", twelve[0]), Pair("child-1", noName), Pair("child-2", twelve[2]),
                   Pair("child-03", twelve[3]), Pair("count", UInt(4))})),
         "root/child-1: \"name\""},
        {"a child that is no map",
         Project(List(
             {Pair("child-1", twelve[1]), Pair("child-0", UStr("zero")), Pair("count", UInt(2))})),
         "root/child-0: missing, or not a map"},
        {"the item's own faults before its children's",
         Project(Children({List({Pair("children", Children({noType})), Pair("guid", Str("bad")),
                                 Pair("name", UStr("N")), Pair("type", Int(1))})})),
         "root/child-0: \"guid\" \"bad\" is not a guid"},
        {"the version before the root", Document({Pair("root", UStr("r"))}),
         "no \"TesselProject\" key"},
    };
    for (const auto& c : cases) {
        const std::string message = Refusal(c.xml);
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
    }
}

TEST(StreamingProjectTest, AFaultOfTheFileIsReportedBeforeAFaultOfTheProject) {
    const std::string noType = List({Pair("guid", Str(Guid(8))), Pair("name", UStr("T"))});
    const std::string badProject = Project(Children({noType}));
    // The project fault comes first in the file; the file's own fault after it still wins.
    const std::string duplicate =
        Document({Pair("root", List({Pair("children", Children({noType})), Pair("type", Int(1))})),
                  Pair("TesselProject", UInt(1)), Pair("TesselProject", UInt(1))});
    const std::string truncated = badProject.substr(0, badProject.size() - 20);
    EXPECT_NE(Refusal(duplicate).find("duplicate key 'TesselProject'"), std::string::npos);
    EXPECT_NE(Refusal(truncated).find("malformed XML"), std::string::npos);
    // And the same for a project over the item limit.
    tessel::ProjectLimits oneItem;
    oneItem.maxItems = 1;
    const std::string twoItems = Project(Children({Source("A", 1), Source("B", 2)}));
    EXPECT_NE(Refusal(twoItems, oneItem).find("more than 1 items"), std::string::npos);
    EXPECT_NE(Refusal(twoItems.substr(0, twoItems.size() - 20), oneItem).find("malformed XML"),
              std::string::npos);
}

TEST(StreamingProjectTest, ATruncatedFileIsRefusedWhereverItEnds) {
    const std::string xml = WritePropList(tessel::GenerateProject({12, 4, 3, 5}));
    tesseltest::TempDir dir;
    tessel::EmbeddedServer server(u"Kinemo", u"Composition", {u".kinemoproj"});
    for (std::size_t length = 0; length < xml.size(); length += 29) {
        const auto file = dir.Write("cut.kinemoproj", xml.substr(0, length));
        try {
            server.OpenProject(file);
            ADD_FAILURE() << "opened, cut at " << length;
        } catch (const LinkError& error) {
            EXPECT_EQ(error.errorCode, errors::kNotAProjectFile) << length;
        }
    }
    EXPECT_EQ(server.GetOpenProjectCount(), 0u);
    server.CloseProject(server.OpenProject(dir.Write("whole.kinemoproj", xml)));
}

TEST(StreamingProjectTest, TheItemLimitHoldsInAnyOrderOfTheFile) {
    // Six items, the nested ones met first in the file.
    const std::string xml =
        Project(Children({Source("A", 1), Bin("B", 2, Children({Source("C", 3), Source("D", 4)})),
                          Bin("E", 5, Children({Source("F", 6)}))},
                         {2, 1, 0}));
    for (const std::size_t limit : {6u, 7u}) {
        tessel::ProjectLimits limits;
        limits.maxItems = limit;
        EXPECT_EQ(OpenAndDump(xml, limits).size(), 1u + 6u + 4u) << limit;
    }
    tessel::ProjectLimits five;
    five.maxItems = 5;
    EXPECT_NE(Refusal(xml, five).find("more than 5 items"), std::string::npos);
}

TEST(StreamingProjectTest, AProjectLargerThan256MiBOpens) {
    // Whitespace between elements is well-formed and costs nothing to hold, so the file is
    // larger than the old cap while its project stays small.
    tesseltest::TempDir dir;
    const std::filesystem::path path = dir.Path() / "padded.kinemoproj";
    const std::string xml = Project(Children({Source("A", 1), Bin("B", 2, Children({}))}));
    const std::size_t cut = xml.find("<prop.pair>");
    {
        std::ofstream out(path, std::ios::binary);
        out << xml.substr(0, cut);
        const std::string spaces(std::size_t(1) << 20, ' ');
        for (int mib = 0; mib < 257; ++mib) {
            out << spaces;
        }
        out << xml.substr(cut);
    }
    ASSERT_GT(std::filesystem::file_size(path), std::uintmax_t{256} << 20);
    tessel::EmbeddedServer server(u"Kinemo", u"Composition", {u".kinemoproj"});
    const tessel::ProjectId id = server.OpenProject(moxcore::filesupport::File(path));
    const std::vector<std::string> expected = {
        "root 1",
        "1: 0 A " + Guid(1) + " 0",
        "1: 1 B " + Guid(2) + " 2",
        "source " + Guid(1) + " A",
    };
    EXPECT_EQ(Dump(server, id), expected);
    server.CloseProject(id);
}

TEST(StreamingProjectTest, TheDefaultCapAdmitsTheLargestGeneratedProject) {
    // The generator's largest project has maxItems items; the longest of them are containers
    // right in the root, and its numbers have at most as many digits as maxItems. Measured on
    // a small project of that shape with every number as long, per item.
    const tessel::ProjectLimits limits;
    const std::string digits = std::to_string(limits.maxItems);
    const PropList small = tessel::GenerateProject({1000, 1000, 1, 3});
    const std::string xml = WritePropList(small);
    // Each item of the small project has two numbers (its name's and its key's) of at most
    // four digits (about three on average); a large one's have at most digits.size() each.
    const double bytesPerItem = double(xml.size()) / 1000.0 + 2.0 * double(digits.size() - 2);
    EXPECT_LE(bytesPerItem * double(limits.maxItems), double(limits.maxFileBytes))
        << bytesPerItem << " bytes an item";
}

}  // namespace

namespace {

TEST(StreamingProjectTest, TextsNamesAndKeysHeldAtOnceAreBounded) {
    // Three sources "Aaaa", "Bbbb", "Cccc": 12 bytes of names.
    const std::string xml =
        Project(Children({Source("Aaaa", 1), Source("Bbbb", 2), Source("Cccc", 3)}));
    const auto with = [](std::size_t text, std::size_t names, std::size_t keys) {
        tessel::ProjectLimits limits;
        limits.maxTextBytes = text;
        limits.maxNameBytes = names;
        limits.maxOpenKeys = keys;
        return limits;
    };
    // The longest text is a guid, 36 bytes. A key counts once its pair has ended, so the most
    // held at once are the third item's three and the two children before it.
    EXPECT_EQ(OpenAndDump(xml, with(36, 12, 5)).size(), 1u + 3u + 3u);
    EXPECT_NE(Refusal(xml, with(35, 12, 5)).find("a text longer than 35 bytes"), std::string::npos);
    EXPECT_NE(Refusal(xml, with(36, 11, 5)).find("root/child-2: names longer than 11 bytes"),
              std::string::npos);
    EXPECT_NE(Refusal(xml, with(36, 12, 4)).find("more than 4 keys in the lists open at once"),
              std::string::npos);
}

}  // namespace
