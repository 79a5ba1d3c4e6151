// Handles without a backend: every call throws the code that says why.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TesselTestSupport.h"
#include "moxcore/filesupport/File.h"
#include "moxcore/utility/Guid.h"
#include "support/LinkErrorCode.h"
#include "tessel/BuiltInServers.h"
#include "tessel/Container.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Item.h"
#include "tessel/LinkError.h"
#include "tessel/Project.h"
#include "tessel/Server.h"

namespace {

using namespace tessel;

// Checks what handles do when nothing stands behind them and how links behave when handles are
// copied. A table pairs calls on empty handles with the code each must throw, and CodeOf runs the
// call and returns that code. The other tests cover the state queries, the text of a LinkError,
// and a real project in which unlinking one copy must leave the other usable. That last test opens
// a sample project and has to close it again.
struct HandleCase {
    std::string name;
    std::function<void()> call;
    std::int32_t code;
};

using testsupport::CodeOf;

TEST(HandleTest, HandlesWithoutBackendThrowTheirCode) {
    // The file need not exist: the missing backend is reported before the path matters.
    const moxcore::filesupport::File file(std::u16string(u"/tmp/x.kinemoproj"));
    const std::vector<HandleCase> cases = {
        {"Server.GetServerName", [] { Server().GetServerName(); }, errors::kNoServer},
        {"Server.GetSourceKind", [] { Server().GetSourceKind(); }, errors::kNoServer},
        {"Server.GetProjectExtensions", [] { Server().GetProjectExtensions(); }, errors::kNoServer},
        {"Server.OpenProject", [&] { Server().OpenProject(file); }, errors::kNoServer},
        {"Server.CloseProject",
         [] {
             // Server and project are both empty here, and kNoServer wins, so the server is
             // checked first. The last row passes the same kind of project to a real server and
             // gets kNotLinked.
             Project project;
             Server().CloseProject(project);
         },
         errors::kNoServer},
        {"Server.GetOpenProjectCount", [] { Server().GetOpenProjectCount(); }, errors::kNoServer},
        {"Project.GetFile", [] { Project().GetFile(); }, errors::kNotLinked},
        {"Project.GetSource", [] { Project().GetSource(moxcore::utility::Guid()); },
         errors::kNotLinked},
        {"Project.GetRootItem", [] { Project().GetRootItem(); }, errors::kNotLinked},
        {"Item.GetName", [] { Item().GetName(); }, errors::kNotLinked},
        {"Item.GetGuid", [] { Item().GetGuid(); }, errors::kNotLinked},
        {"Item.GetType", [] { Item().GetType(); }, errors::kNotLinked},
        {"Item.GetRecord", [] { Item().GetRecord(); }, errors::kNotLinked},
        {"Item of an unlinked Source",
         [] {
             // An Item made from an unlinked Source gains no link from it, so it fails just as a
             // default Item does.
             Source source;
             Item(source).GetName();
         },
         errors::kNotLinked},
        {"Container.GetFirstItem", [] { Container().GetFirstItem(); }, errors::kNotLinked},
        {"Container.GetNextItem", [] { Container().GetNextItem(Item()); }, errors::kNotLinked},
        {"Container of an unlinked item",
         [] {
             Item item;
             Container(item).GetFirstItem();
         },
         errors::kNotLinked},
        {"Server.CloseProject of an unlinked project",
         [] {
             Project project;
             GetBuiltInServers()[0].CloseProject(project);
         },
         errors::kNotLinked},
    };
    for (const HandleCase& c : cases) {
        // A mismatch is reported with the row's name and the loop goes on, so one run shows each
        // wrong row.
        EXPECT_EQ(CodeOf(c.call), c.code) << c.name;
    }
}

TEST(HandleTest, DefaultHandlesSayTheyAreUnlinked) {
    EXPECT_FALSE(Server().HasBackend());
    EXPECT_FALSE(Project().IsLinked());
    EXPECT_FALSE(Item().IsLinked());
    EXPECT_FALSE(Container().IsLinked());
    EXPECT_FALSE(Source().IsLinked());
    // Two servers without a backend compare equal.
    EXPECT_TRUE(Server() == Server());
}

TEST(HandleTest, LinkErrorTextNamesTheCodeAndDetail) {
    const LinkError error(errors::kFileNotFound, "/x/y.kinemoproj");
    EXPECT_EQ(error.errorCode, errors::kFileNotFound);
    const std::string text = error.what();
    // The code appears in the text as eight hexadecimal digits, not as the negative decimal number
    // that an int32_t with its top bit set would print.
    EXPECT_NE(text.find("0x80042302"), std::string::npos) << text;
    EXPECT_NE(text.find("/x/y.kinemoproj"), std::string::npos) << text;
}

TEST(HandleTest, UnLinkDropsTheLinkOfACopyOnly) {
    const Server server = GetBuiltInServers()[0];
    Project project = server.OpenProject(tesseltest::SampleFile("Trailer.kinemoproj"));
    // Copying a handle opens no second project: both refer to the same one, so the single close at
    // the end is enough.
    Project copy = project;
    copy.UnLink();
    EXPECT_FALSE(copy.IsLinked());
    // ASSERT stops the test here if the link is lost, since the calls below would throw on an
    // unlinked handle.
    ASSERT_TRUE(project.IsLinked());
    EXPECT_EQ(project.GetFile(), tesseltest::SampleFile("Trailer.kinemoproj"));

    Item root = project.GetRootItem();
    Container top(root);
    // The same check for containers: unlinking the copy must not stop the original from walking
    // its items.
    Container topCopy = top;
    topCopy.UnLink();
    EXPECT_FALSE(topCopy.IsLinked());
    EXPECT_TRUE(top.GetFirstItem().IsLinked());
    server.CloseProject(project);
}

}  // namespace
