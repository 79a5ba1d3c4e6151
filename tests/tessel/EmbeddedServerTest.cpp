// The embedded server through the handles: opening, closing, lookups and the open count.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TesselTestSupport.h"
#include "moxcore/utility/Guid.h"
#include "tessel/BuiltInServers.h"
#include "tessel/Container.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Item.h"
#include "tessel/LinkError.h"

namespace {

using namespace tessel;
using moxcore::utility::Guid;
using tesseltest::SampleFile;

std::int32_t CodeOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const LinkError& error) {
        return error.errorCode;
    }
    return 0;
}

class EmbeddedServerTest : public ::testing::Test {
protected:
    Server kinemo = MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"});
    moxcore::filesupport::File trailer = SampleFile("Trailer.kinemoproj");
};

TEST_F(EmbeddedServerTest, DescribesItself) {
    EXPECT_EQ(kinemo.GetServerName(), u"Kinemo");
    EXPECT_EQ(kinemo.GetSourceKind(), u"Composition");
    EXPECT_EQ(kinemo.GetProjectExtensions(), std::vector<std::u16string>{u".kinemoproj"});
}

TEST(BuiltInServersTest, AreKinemoAndVireoAndFreshEachTime) {
    const auto servers = GetBuiltInServers();
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0].GetServerName(), u"Kinemo");
    EXPECT_EQ(servers[0].GetSourceKind(), u"Composition");
    EXPECT_EQ(servers[0].GetProjectExtensions(), std::vector<std::u16string>{u".kinemoproj"});
    EXPECT_EQ(servers[1].GetServerName(), u"Vireo");
    EXPECT_EQ(servers[1].GetSourceKind(), u"Sequence");
    EXPECT_EQ(servers[1].GetProjectExtensions(), std::vector<std::u16string>{u".vireoproj"});

    Project project = servers[0].OpenProject(SampleFile("Trailer.kinemoproj"));
    const auto others = GetBuiltInServers();
    EXPECT_FALSE(others[0] == servers[0]);
    EXPECT_EQ(others[0].GetOpenProjectCount(), 0u);
    EXPECT_EQ(servers[0].GetOpenProjectCount(), 1u);
    servers[0].CloseProject(project);
}

TEST_F(EmbeddedServerTest, OpenCountFollowsOpensClosesAndFailures) {
    tesseltest::TempDir dir;
    const auto bad = dir.Write("Bad.kinemoproj", "not xml");
    const auto missing = moxcore::filesupport::File(dir.Path() / "Missing.kinemoproj");

    Project first = kinemo.OpenProject(trailer);
    Project second = kinemo.OpenProject(trailer);
    EXPECT_NE(first.GetId(), second.GetId()) << "each open is a project of its own";
    EXPECT_EQ(kinemo.GetOpenProjectCount(), 2u);

    EXPECT_EQ(CodeOf([&] { kinemo.OpenProject(bad); }), errors::kNotAProjectFile);
    EXPECT_EQ(CodeOf([&] { kinemo.OpenProject(missing); }), errors::kFileNotFound);
    EXPECT_EQ(kinemo.GetOpenProjectCount(), 2u);

    kinemo.CloseProject(first);
    EXPECT_EQ(kinemo.GetOpenProjectCount(), 1u);
    EXPECT_TRUE(first.IsLinked()) << "the handle stays linked until its UnLink";
    EXPECT_EQ(CodeOf([&] { kinemo.CloseProject(first); }), errors::kProjectNotOpen);
    EXPECT_EQ(kinemo.GetOpenProjectCount(), 1u);
    EXPECT_EQ(second.GetFile(), trailer) << "closing one leaves the other open";

    kinemo.CloseProject(second);
    EXPECT_EQ(kinemo.GetOpenProjectCount(), 0u);
}

TEST_F(EmbeddedServerTest, CallsOnAClosedProjectThrowProjectNotOpen) {
    Project project = kinemo.OpenProject(trailer);
    Item root = project.GetRootItem();
    Container top(root);
    Item first = top.GetFirstItem();
    kinemo.CloseProject(project);

    EXPECT_EQ(CodeOf([&] { project.GetFile(); }), errors::kProjectNotOpen);
    EXPECT_EQ(CodeOf([&] { project.GetRootItem(); }), errors::kProjectNotOpen);
    EXPECT_EQ(CodeOf([&] { project.GetSource(first.GetGuid()); }), errors::kProjectNotOpen);
    EXPECT_EQ(CodeOf([&] { top.GetFirstItem(); }), errors::kProjectNotOpen);
    // A list already fetched stays readable: it is the caller's copy.
    EXPECT_EQ(top.GetNextItem(first).GetName(), u"Opening Shot");
}

TEST_F(EmbeddedServerTest, ClosingOnAnotherServerLeavesBothProjectsOpen) {
    const Server other = MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"});
    Project mine = kinemo.OpenProject(trailer);
    Project theirs = other.OpenProject(trailer);
    ASSERT_EQ(mine.GetId(), theirs.GetId()) << "ids are per server, so they can collide";

    EXPECT_EQ(CodeOf([&] { other.CloseProject(mine); }), errors::kProjectNotOpen);
    EXPECT_EQ(kinemo.GetOpenProjectCount(), 1u);
    EXPECT_EQ(other.GetOpenProjectCount(), 1u);
    kinemo.CloseProject(mine);
    other.CloseProject(theirs);
}

TEST_F(EmbeddedServerTest, GetSourceFindsSourcesAnywhereByGuid) {
    Project project = kinemo.OpenProject(trailer);
    const struct {
        std::string guid;
        std::u16string name;
    } found[] = {
        {"a1000000-0000-4000-8000-000000000007", u"Spark Burst"},  // three levels down
        {"a1000000-0000-4000-8000-000000000004", u"Opening Shot"},
        {"{A1000000-0000-4000-8000-000000000009}", u"Final Logo"},
    };
    for (const auto& c : found) {
        Source source = project.GetSource(Guid(c.guid));
        ASSERT_TRUE(source.IsLinked()) << c.guid;
        Item item(source);
        EXPECT_EQ(item.GetName(), c.name) << c.guid;
        EXPECT_EQ(item.GetGuid(), Guid(c.guid));
        EXPECT_EQ(item.GetType(), kItemTypeSource);
    }
    for (const std::string missing :
         {"a1000000-0000-4000-8000-000000000099", "00000000-0000-0000-0000-000000000000",
          "a1000000-0000-4000-8000-000000000006" /* a container, not a source */}) {
        EXPECT_EQ(CodeOf([&] { project.GetSource(Guid(missing)); }), errors::kSourceNotFound)
            << missing;
    }
    kinemo.CloseProject(project);
}

TEST_F(EmbeddedServerTest, GetSourceSkipsItemsOfOtherTypes) {
    Project project = kinemo.OpenProject(SampleFile("Odd.kinemoproj"));
    EXPECT_EQ(CodeOf([&] { project.GetSource(Guid("c3000000-0000-4000-8000-000000000002")); }),
              errors::kSourceNotFound);
    kinemo.CloseProject(project);
}

TEST_F(EmbeddedServerTest, ContainersWalkAnewAndCopiesShareTheContainer) {
    Project project = kinemo.OpenProject(trailer);
    const auto walked = tesseltest::WalkProject(project);
    EXPECT_EQ(tesseltest::WalkProject(project), walked) << "each GetFirstItem asks again";

    Item root = project.GetRootItem();
    Container top(root);
    Container copy = top;
    Item fromCopy = copy.GetFirstItem();
    EXPECT_EQ(top.GetNextItem(fromCopy).GetName(), u"Opening Shot");

    Item source = top.GetNextItem(fromCopy);
    EXPECT_FALSE(Container(source).IsLinked()) << "a source is not a container";

    Item last = source;
    for (Item next = top.GetNextItem(last); next.IsLinked(); next = top.GetNextItem(next)) {
        last = next;
    }
    EXPECT_EQ(last.GetName(), u"Final Logo");
    const Item end = top.GetNextItem(last);
    EXPECT_FALSE(end.IsLinked());
    EXPECT_EQ(CodeOf([&] { top.GetNextItem(end); }), errors::kNotLinked);
    EXPECT_EQ(CodeOf([&] { end.GetName(); }), errors::kNotLinked);
    kinemo.CloseProject(project);
}

TEST_F(EmbeddedServerTest, GetNextItemRefusesAnItemOfAnotherProject) {
    Project a = kinemo.OpenProject(trailer);
    Project b = kinemo.OpenProject(trailer);
    Item rootA = a.GetRootItem();
    Item rootB = b.GetRootItem();
    Container topA(rootA);
    Container topB(rootB);
    const Item itemOfB = topB.GetFirstItem();
    EXPECT_EQ(CodeOf([&] { topA.GetNextItem(itemOfB); }), errors::kNotLinked);
    kinemo.CloseProject(a);
    kinemo.CloseProject(b);
}

TEST_F(EmbeddedServerTest, TheBackendRefusesUnknownProjectsAndContainers) {
    EmbeddedServer server(u"Kinemo", u"Composition", {u".kinemoproj"});
    EXPECT_EQ(CodeOf([&] { server.CloseProject(42); }), errors::kProjectNotOpen);
    EXPECT_EQ(CodeOf([&] { server.GetRootItem(42); }), errors::kProjectNotOpen);
    const ProjectId id = server.OpenProject(trailer);
    EXPECT_EQ(CodeOf([&] { server.GetContainerItems(id, kNoContainer); }), errors::kNotLinked);
    EXPECT_EQ(CodeOf([&] { server.GetContainerItems(id, 1000); }), errors::kNotLinked);
    const ItemRecord root = server.GetRootItem(id);
    EXPECT_EQ(server.GetContainerItems(id, root.children)->size(), 4u);
    // The lists are shared, not copied per call.
    EXPECT_EQ(server.GetContainerItems(id, root.children),
              server.GetContainerItems(id, root.children));
    server.CloseProject(id);
}

}  // namespace
