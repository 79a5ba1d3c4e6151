// Files the embedded server must refuse, each with the right code, never a crash, and the open
// count untouched.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "TesselTestSupport.h"
#include "moxcore/proplist/PropListXML.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/ErrorCodes.h"
#include "tessel/LinkError.h"

namespace {

using moxcore::proplist::PropList;
using moxcore::proplist::WritePropList;
using tessel::LinkError;
namespace errors = tessel::errors;

// Fills in the four fields the table below breaks one by one. The setter used for each is part of
// the format: type is a signed integer, name a UTF-16 string and guid an 8-bit string, and the
// cases "type unsigned", "name 8-bit" and "guid ustring" expect a refusal when just that choice
// changes. Passing kItemTypeContainer turns the same record into a container that has no children
// yet.
PropList Source(const std::string& guid, std::int32_t type = tessel::kItemTypeSource) {
    PropList item;
    item.SetInt32("type", type);
    item.SetUString("name", u"Shot");
    item.SetString("guid", guid);
    return item;
}

// Derives the unsigned "count" from the vector and numbers the keys from 0 without gaps, so the
// two agree: two items give count 2 with child-0 and child-1. Several cases break that agreement
// from one side or the other. An empty vector gives count 0 and no child keys.
PropList Children(const std::vector<PropList>& items) {
    PropList children;
    children.SetUInt32("count", static_cast<std::uint32_t>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        children.SetList("child-" + std::to_string(i), items[i]);
    }
    return children;
}

PropList Bin(const std::string& guid, const std::vector<PropList>& items) {
    PropList bin = Source(guid, tessel::kItemTypeContainer);
    bin.SetList("children", Children(items));
    return bin;
}

// kGuidA serves both sources of the good project and every level of NestedBins. Since those
// projects are expected to open, a repeated guid is no reason for refusal.
const std::string kGuidA = "d4000000-0000-4000-8000-000000000001";
const std::string kGuidB = "d4000000-0000-4000-8000-000000000002";

// A good project: a source and a bin holding one source. Each case breaks one thing in it.
PropList GoodProject() {
    PropList top;
    top.SetUInt32("TesselProject", 1);
    // SetList hands back a reference to the list stored in `top`, so the edits below land in the
    // project itself.
    PropList& root = top.SetList("root");
    root.SetInt32("type", tessel::kItemTypeContainer);
    // Three items, not counting the root, on two levels: child-0 is a source, child-1 a bin, and
    // the bin's own child-0 a source. LimitsRefuseLargeProjects depends on exactly these numbers,
    // so an item added here means changing its limits too.
    root.SetList("children", Children({Source(kGuidA), Bin(kGuidB, {Source(kGuidA)})}));
    return top;
}

// Returns a reference into `top`, so a case edits the project in place. The lookups are
// dereferenced unchecked: "root" and its "children" must still be there as lists when this is
// called.
PropList& RootChildren(PropList& top) {
    return *top.GetMutableList("root")->GetMutableList("children");
}

PropList& FirstItem(PropList& top) {
    return *RootChildren(top).GetMutableList("child-0");
}

// Starts from a fresh good project on each call, so the breaks do not add up. The result still
// goes through the normal writer, which keeps the fault in the project's content and not in the
// XML around it.
std::string Broken(const std::function<void(PropList&)>& breakIt) {
    PropList top = GoodProject();
    breakIt(top);
    return WritePropList(top);
}

// `levels` containers, each the only item of the one above.
std::string NestedBins(int levels) {
    PropList top;
    top.SetUInt32("TesselProject", 1);
    PropList* container = &top.SetList("root");
    container->SetInt32("type", tessel::kItemTypeContainer);
    for (int level = 0; level < levels; ++level) {
        PropList& children = container->SetList("children");
        children.SetUInt32("count", 1);
        // Steps down into the container just added, so the next round nests inside it. The root is
        // not one of the levels: NestedBins(2) gives root, child-0 and child-0/child-0. The
        // deepest container is left without a "children" key, which
        // AContainerWithoutChildrenIsEmpty shows to be allowed.
        container = &children.SetList("child-0", Source(kGuidA, tessel::kItemTypeContainer));
    }
    return WritePropList(top);
}

// Property-list elements nested `depth` deep, far past any parser's patience.
std::string DeepXml(int depth) {
    std::string xml = "<?xml version='1.0'?>\r\n<prop.map version='4'>\r\n";
    // One level takes 37 characters to open and 24 to close, 61 in all, so 64 per level leaves
    // room for the header and avoids regrowing a string of some 12 million characters at depth
    // 200,000.
    xml.reserve(depth * 64);
    for (int i = 0; i < depth; ++i) {
        xml += "<prop.list><prop.pair><key>root</key>";
    }
    for (int i = 0; i < depth; ++i) {
        xml += "</prop.pair></prop.list>";
    }
    return xml + "</prop.map>\r\n";
}

struct BadFileCase {
    std::string name;
    std::string bytes;
    std::string inMessage;  // a fragment of what() that shows which check caught it
};

// The cases run from the outside in: bytes that are no property list, then the version key, the
// root, the count, the single items and at last the nesting. Where a message fragment holds a path
// or a value, it proves that the intended check refused the file and not an earlier one.
std::vector<BadFileCase> BadFiles() {
    return {
        {"empty file", "", ""},
        {"not XML", "hello, world", ""},
        {"XML of another kind", "<?xml version='1.0'?><html><body/></html>", ""},
        {"truncated", WritePropList(GoodProject()).substr(0, 200), ""},
        {"entity declarations",
         "<?xml version='1.0'?><!DOCTYPE m [<!ENTITY a 'aaaa'>]><prop.map version='4'>"
         "<prop.list></prop.list></prop.map>",
         ""},
        {"wrong top key", Broken([](PropList& top) {
             top.Remove("TesselProject");
             top.SetUInt32("Project", 1);
         }),
         "TesselProject"},
        {"version 2", Broken([](PropList& top) { top.SetUInt32("TesselProject", 2); }),
         "version 2"},
        {"version signed", Broken([](PropList& top) { top.SetInt32("TesselProject", 1); }),
         "TesselProject"},
        {"version as text", Broken([](PropList& top) { top.SetString("TesselProject", "1"); }),
         "TesselProject"},
        {"root not a map", Broken([](PropList& top) { top.SetUString("root", u"root"); }),
         "\"root\""},
        {"root a source",
         Broken([](PropList& top) { top.GetMutableList("root")->SetInt32("type", 0); }),
         "root is not a container"},
        {"root without type",
         Broken([](PropList& top) { top.GetMutableList("root")->Remove("type"); }), "type"},
        {"root with a bad guid",
         Broken([](PropList& top) { top.GetMutableList("root")->SetString("guid", "x"); }), "guid"},
        {"count missing", Broken([](PropList& top) { RootChildren(top).Remove("count"); }),
         "count"},
        {"count signed", Broken([](PropList& top) { RootChildren(top).SetInt32("count", 2); }),
         "count"},
        {"count too high", Broken([](PropList& top) { RootChildren(top).SetUInt32("count", 3); }),
         "\"count\" 3"},
        {"count too low", Broken([](PropList& top) { RootChildren(top).SetUInt32("count", 1); }),
         "\"count\" 1"},
        {"huge count",
         Broken([](PropList& top) { RootChildren(top).SetUInt32("count", 0xFFFFFFFFu); }),
         "4294967295"},
        {"missing child", Broken([](PropList& top) {
             // Copied by value before the removal, because GetList points at the entry that Remove
             // takes out. Two children remain and "count" still says 2, so the totals agree and
             // just the gap at child-1 is left to find.
             PropList moved = *RootChildren(top).GetList("child-1");
             RootChildren(top).Remove("child-1");
             RootChildren(top).SetList("child-5", moved);
         }),
         "root/child-1: missing"},
        {"child not a map",
         Broken([](PropList& top) { RootChildren(top).SetUString("child-0", u"Shot"); }),
         "root/child-0: missing, or not a map"},
        {"type missing", Broken([](PropList& top) { FirstItem(top).Remove("type"); }),
         "root/child-0: \"type\""},
        {"type unsigned", Broken([](PropList& top) { FirstItem(top).SetUInt32("type", 0); }),
         "\"type\""},
        {"name missing", Broken([](PropList& top) { FirstItem(top).Remove("name"); }), "\"name\""},
        {"name 8-bit", Broken([](PropList& top) { FirstItem(top).SetString("name", "Shot"); }),
         "\"name\""},
        {"guid missing", Broken([](PropList& top) { FirstItem(top).Remove("guid"); }), "\"guid\""},
        {"guid not a guid",
         Broken([](PropList& top) { FirstItem(top).SetString("guid", "not-a-guid"); }),
         "not-a-guid"},
        {"guid too short", Broken([](PropList& top) {
             // One digit short: 35 characters instead of 36, with the dashes in their usual
             // places.
             FirstItem(top).SetString("guid", "d4000000-0000-4000-8000-00000000000");
         }),
         "guid"},
        {"guid ustring", Broken([](PropList& top) { FirstItem(top).SetUString("guid", u"x"); }),
         "\"guid\""},
        {"children not a map", Broken([](PropList& top) {
             RootChildren(top).GetMutableList("child-1")->SetUInt32("children", 0);
         }),
         "root/child-1: \"children\""},
        {"bad item one level down", Broken([](PropList& top) {
             // Breaks the source inside the bin. The expected text names root/child-1/child-0, so
             // the reader has to carry the path down with it as it descends.
             RootChildren(top)
                 .GetMutableList("child-1")
                 ->GetMutableList("children")
                 ->GetMutableList("child-0")
                 ->Remove("name");
         }),
         "root/child-1/child-0: \"name\""},
        {"items nested too deep", NestedBins(61), "nested deeper than 60"},
        {"200,000-deep nesting", DeepXml(200000), ""},
    };
}

TEST(BadProjectTest, EveryBadFileIsNotAProjectFile) {
    tesseltest::TempDir dir;
    // One server takes all the files, so a project left behind by one refusal would also upset the
    // count checks of the cases after it.
    tessel::EmbeddedServer server(u"Kinemo", u"Composition", {u".kinemoproj"});
    int index = 0;
    for (const BadFileCase& c : BadFiles()) {
        // The index gives each case a path of its own, and the extension is one the server
        // accepts, so the contents are what differs from a good project.
        const auto file = dir.Write("bad-" + std::to_string(index++) + ".kinemoproj", c.bytes);
        try {
            // An exception other than LinkError is not caught here. It would leave the loop, and
            // the remaining files would go untried.
            server.OpenProject(file);
            ADD_FAILURE() << c.name << ": opened";
        } catch (const LinkError& error) {
            EXPECT_EQ(error.errorCode, errors::kNotAProjectFile) << c.name << ": " << error.what();
            EXPECT_NE(std::string(error.what()).find(c.inMessage), std::string::npos)
                << c.name << ": " << error.what();
        }
        EXPECT_EQ(server.GetOpenProjectCount(), 0u) << c.name;
    }
}

TEST(BadProjectTest, TheUnbrokenProjectsOpen) {
    // The base of the table, and the deepest nesting allowed, must open: otherwise the cases
    // above would prove nothing.
    tesseltest::TempDir dir;
    tessel::EmbeddedServer server(u"Kinemo", u"Composition", {u".kinemoproj"});
    const tessel::ProjectId good =
        server.OpenProject(dir.Write("good.kinemoproj", WritePropList(GoodProject())));
    // 60 levels open here and 61 are refused in the table, which pins the limit from both sides.
    const tessel::ProjectId deep = server.OpenProject(dir.Write("deep.kinemoproj", NestedBins(60)));
    EXPECT_EQ(server.GetOpenProjectCount(), 2u);
    server.CloseProject(good);
    server.CloseProject(deep);
}

TEST(BadProjectTest, AContainerWithoutChildrenIsEmpty) {
    tesseltest::TempDir dir;
    tessel::EmbeddedServer server(u"Kinemo", u"Composition", {u".kinemoproj"});
    PropList top = GoodProject();
    // Takes the key away from the bin, not the root, so the root still lists two items. The bin
    // must still get a container id that can be asked for its items, and the answer is an empty
    // list, not an error.
    RootChildren(top).GetMutableList("child-1")->Remove("children");
    const auto id = server.OpenProject(dir.Write("p.kinemoproj", WritePropList(top)));
    const auto items = server.GetContainerItems(id, server.GetRootItem(id).children);
    ASSERT_EQ(items->size(), 2u);
    EXPECT_TRUE(server.GetContainerItems(id, (*items)[1].children)->empty());
    server.CloseProject(id);
}

TEST(BadProjectTest, MissingOrUnreadablePathsAreFileNotFound) {
    tesseltest::TempDir dir;
    tessel::EmbeddedServer server(u"Kinemo", u"Composition", {u".kinemoproj"});
    // A path with nothing there, a directory and a default-constructed File all give the same
    // code, which differs from the one for a file that was read and refused.
    for (const auto& file :
         {moxcore::filesupport::File(dir.Path() / "missing.kinemoproj"),
          moxcore::filesupport::File(dir.Path()), moxcore::filesupport::File()}) {
        try {
            server.OpenProject(file);
            ADD_FAILURE() << "opened " << file.GetFSPath();
        } catch (const LinkError& error) {
            EXPECT_EQ(error.errorCode, errors::kFileNotFound) << error.what();
        }
    }
    EXPECT_EQ(server.GetOpenProjectCount(), 0u);
}

// A FIFO or a device with a project's name is refused for what it is, at once: nothing waits
// for a writer, and nothing reads a device.
TEST(BadProjectTest, SpecialFilesAreNotProjectFilesAndSaySo) {
    tesseltest::TempDir dir;
    tessel::EmbeddedServer server(u"Kinemo", u"Composition", {u".kinemoproj"});
    const auto fifo = dir.Path() / "pipe.kinemoproj";
    // The owner may read and write the pipe, so permissions do not explain the refusal. An
    // ordinary blocking open for reading would hang here, as no writer ever comes.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto device = dir.Path() / "zero.kinemoproj";
    // The link lends the device a project's extension. The expected "is a device" means the check
    // looks at the link's target; reading /dev/zero would go on without end.
    std::filesystem::create_symlink("/dev/zero", device);
    const struct {
        std::filesystem::path path;
        const char* kind;
    } cases[] = {{fifo, "is a FIFO"}, {device, "is a device"}};
    for (const auto& c : cases) {
        try {
            server.OpenProject(moxcore::filesupport::File(c.path));
            ADD_FAILURE() << "opened " << c.path;
        } catch (const LinkError& error) {
            EXPECT_EQ(error.errorCode, errors::kNotAProjectFile) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.kind), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(server.GetOpenProjectCount(), 0u);
}

TEST(BadProjectTest, LimitsRefuseLargeProjects) {
    tesseltest::TempDir dir;
    const auto file = dir.Write("p.kinemoproj", WritePropList(GoodProject()));  // 3 items
    // Measured from the written file, so the limits `size` and `size - 1` stay one byte apart
    // around the true size even if the writer's output changes.
    const auto size = std::filesystem::file_size(file.GetFSPath());
    const struct {
        std::string name;
        tessel::ProjectLimits limits;
        bool opens;
    } cases[] = {
        {"file at the size limit", {size, 3, 100}, true},
        {"file a byte too large", {size - 1, 3, 100}, false},
        {"items at the limit", {size, 3, 100}, true},
        {"one item too many", {size, 2, 100}, false},
        {"depth at the limit", {size, 3, 2}, true},
        {"one level too deep", {size, 3, 1}, false},
    };
    for (const auto& c : cases) {
        // The limits are fixed when a server is built, hence a new server for each case.
        tessel::EmbeddedServer server(u"Kinemo", u"Composition", {u".kinemoproj"}, c.limits);
        try {
            // Closes at once what it opened, so the count below must be 0 whether the file opened
            // or was refused. When OpenProject throws, CloseProject is not reached.
            server.CloseProject(server.OpenProject(file));
            EXPECT_TRUE(c.opens) << c.name;
        } catch (const LinkError& error) {
            EXPECT_FALSE(c.opens) << c.name << ": " << error.what();
            EXPECT_EQ(error.errorCode, errors::kNotAProjectFile) << c.name;
        }
        EXPECT_EQ(server.GetOpenProjectCount(), 0u) << c.name;
    }
}

}  // namespace
