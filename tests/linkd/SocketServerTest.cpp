// Server handles on a running tessel-linkd behave as on the embedded server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "LinkdFixture.h"
#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/Guid.h"
#include "support/LinkErrorCode.h"
#include "tessel/Container.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Item.h"
#include "tessel/LinkError.h"
#include "tessel/ProjectGenerator.h"

namespace {

using namespace tessel;
using linkdtest::LinkdFixture;
using tesseltest::SampleFile;
using testsupport::CodeOf;

class SocketServerTest : public LinkdFixture {};

TEST_F(SocketServerTest, DescribesTheDaemonsServers) {
    const Server kinemo = SocketServer(u"Kinemo");
    const Server vireo = SocketServer(u"Vireo");
    EXPECT_EQ(kinemo.GetServerName(), u"Kinemo");
    EXPECT_EQ(kinemo.GetSourceKind(), u"Composition");
    EXPECT_EQ(kinemo.GetProjectExtensions(), std::vector<std::u16string>{u".kinemoproj"});
    EXPECT_EQ(vireo.GetServerName(), u"Vireo");
    EXPECT_EQ(vireo.GetSourceKind(), u"Sequence");
    EXPECT_EQ(vireo.GetProjectExtensions(), std::vector<std::u16string>{u".vireoproj"});
    EXPECT_EQ(CodeOf([&] { SocketServer(u"Nemo").GetServerName(); }), errors::kNoServer);
}

// Every sample reads the same through the daemon as from the embedded server.
TEST_F(SocketServerTest, ProjectsWalkAsOnTheEmbeddedServer) {
    const Server embedded = MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"});
    const Server remote = SocketServer();
    for (const char* name : {"Trailer.kinemoproj", "Odd.kinemoproj", "NoRoot.kinemoproj",
                             "Edit.vireoproj", "Empty.vireoproj"}) {
        Project local = embedded.OpenProject(SampleFile(name));
        Project served = remote.OpenProject(SampleFile(name));
        EXPECT_EQ(served.GetFile(), local.GetFile()) << name;
        EXPECT_EQ(tesseltest::WalkProject(served), tesseltest::WalkProject(local)) << name;
        remote.CloseProject(served);
        embedded.CloseProject(local);
    }
    EXPECT_EQ(remote.GetOpenProjectCount(), 0u);
}

TEST_F(SocketServerTest, GetSourceFindsSourcesAndReportsMissingOnes) {
    const Server server = SocketServer();
    Project project = server.OpenProject(SampleFile("Trailer.kinemoproj"));
    const auto walk = tesseltest::WalkProject(project);
    ASSERT_FALSE(walk.empty());
    Item root = project.GetRootItem();
    for (Item item = Container(root).GetFirstItem(); item.IsLinked();
         item = Container(root).GetNextItem(item)) {
        if (item.GetType() != kItemTypeSource) {
            continue;
        }
        Source source = project.GetSource(item.GetGuid());
        Item found(source);
        EXPECT_EQ(found.GetName(), item.GetName());
        EXPECT_EQ(found.GetGuid(), item.GetGuid());
    }
    EXPECT_EQ(CodeOf([&] { project.GetSource(moxcore::utility::Guid::Generate()); }),
              errors::kSourceNotFound);
    server.CloseProject(project);
}

TEST_F(SocketServerTest, FailuresCarryTheServersCodes) {
    const Server server = SocketServer();
    const auto garbage = dir.Write("garbage.kinemoproj", "not a property list");
    EXPECT_EQ(CodeOf([&] { server.OpenProject(moxcore::filesupport::File(dir.Path() / "none")); }),
              errors::kFileNotFound);
    EXPECT_EQ(CodeOf([&] { server.OpenProject(garbage); }), errors::kNotAProjectFile);
    EXPECT_EQ(server.GetOpenProjectCount(), 0u);

    Project project = server.OpenProject(SampleFile("Trailer.kinemoproj"));
    Project copy = project;
    server.CloseProject(project);
    EXPECT_EQ(CodeOf([&] { server.CloseProject(copy); }), errors::kProjectNotOpen);
    EXPECT_EQ(CodeOf([&] { copy.GetFile(); }), errors::kProjectNotOpen);
    EXPECT_EQ(CodeOf([&] { copy.GetRootItem(); }), errors::kProjectNotOpen);
    // A failed call leaves the connection good.
    EXPECT_EQ(server.GetServerName(), u"Kinemo");
}

// Each Server handle has its own connection: one client cannot reach another's projects,
// and a client that goes leaves nothing open.
TEST_F(SocketServerTest, AClientsProjectsAreItsOwnAndCloseWithIt) {
    const Server observer = SocketServer();
    {
        const Server client = SocketServer();
        Project project = client.OpenProject(SampleFile("Trailer.kinemoproj"));
        EXPECT_EQ(observer.GetOpenProjectCount(), 1u);
        // The same daemon id through another connection is not that project.
        Project stranger(observer.GetBackend(), project.GetId());
        EXPECT_EQ(CodeOf([&] { stranger.GetFile(); }), errors::kProjectNotOpen);
    }
    // The daemon notices the closed connection on its own time, and says so.
    EXPECT_TRUE(daemon->AwaitStderr([](const std::string& text) {
        return text.find("closed (the client left), 1 open project(s) closed") != std::string::npos;
    })) << daemon->Stderr();
    EXPECT_EQ(observer.GetOpenProjectCount(), 0u);
}

TEST_F(SocketServerTest, AContainerCostsOneRequestWhateverItsSize) {
    const Server server = SocketServer();
    Project project = server.OpenProject(SampleFile("Trailer.kinemoproj"));
    Item root = project.GetRootItem();
    const Container top(root);
    Item first = top.GetFirstItem();
    ASSERT_TRUE(first.IsLinked());
    // The daemon is stopped from here on: walking on must not ask it.
    daemon->Signal(SIGSTOP);
    std::size_t walked = 0;
    for (Item item = first; item.IsLinked(); item = top.GetNextItem(item)) {
        item.GetName();
        ++walked;
    }
    daemon->Signal(SIGCONT);
    EXPECT_GT(walked, 1u);
    server.CloseProject(project);
}

std::vector<std::pair<std::string, std::function<void()>>> EveryCall(const Server& server,
                                                                     Project& project,
                                                                     const Container& container) {
    return {
        {"GetServerName", [&] { server.GetServerName(); }},
        {"GetSourceKind", [&] { server.GetSourceKind(); }},
        {"GetProjectExtensions", [&] { server.GetProjectExtensions(); }},
        {"OpenProject", [&] { server.OpenProject(SampleFile("Trailer.kinemoproj")); }},
        {"GetOpenProjectCount", [&] { server.GetOpenProjectCount(); }},
        {"Project.GetFile", [&] { project.GetFile(); }},
        {"Project.GetRootItem", [&] { project.GetRootItem(); }},
        {"Project.GetSource", [&] { project.GetSource(moxcore::utility::Guid()); }},
        {"Container.GetFirstItem", [&] { container.GetFirstItem(); }},
        {"Project.Search", [&] { project.Search(u"e"); }},
        {"Project.PrepareSearch", [&] { project.PrepareSearch(); }},
    };
}

TEST_F(SocketServerTest, AKilledDaemonMakesEveryCallUnavailableAndARestartedOneServes) {
    const Server server = SocketServer();
    Project project = server.OpenProject(SampleFile("Trailer.kinemoproj"));
    Item root = project.GetRootItem();
    const Container top(root);
    Item first = top.GetFirstItem();

    daemon->Signal(SIGKILL);
    daemon->Wait();
    for (const auto& [name, call] : EveryCall(server, project, top)) {
        // Twice: a call after a failed one tries to connect again, and fails the same way.
        EXPECT_EQ(CodeOf(call), errors::kServerUnavailable) << name;
        EXPECT_EQ(CodeOf(call), errors::kServerUnavailable) << name;
    }
    EXPECT_EQ(CodeOf([&] { server.CloseProject(project); }), errors::kServerUnavailable);
    // Items already fetched stay readable.
    EXPECT_TRUE(top.GetNextItem(first).IsLinked() || !first.IsLinked());

    StartDaemon();
    EXPECT_EQ(server.GetServerName(), u"Kinemo");
    EXPECT_EQ(server.GetOpenProjectCount(), 0u);
    // The project went with the old daemon, and stays gone.
    EXPECT_EQ(CodeOf([&] { project.GetFile(); }), errors::kServerUnavailable);
    EXPECT_EQ(CodeOf([&] { top.GetFirstItem(); }), errors::kServerUnavailable);
    Project reopened = server.OpenProject(SampleFile("Trailer.kinemoproj"));
    EXPECT_FALSE(tesseltest::WalkProject(reopened).empty());
    EXPECT_EQ(server.GetOpenProjectCount(), 1u);
    server.CloseProject(reopened);
    EXPECT_EQ(server.GetOpenProjectCount(), 0u);
}

// A restart between two calls, with no failed call in between, is noticed all the same.
TEST_F(SocketServerTest, ProjectsOfARestartedDaemonAreGoneEvenWithoutAFailedCall) {
    const Server server = SocketServer();
    Project project = server.OpenProject(SampleFile("Trailer.kinemoproj"));
    Item root = project.GetRootItem();
    const Container top(root);
    daemon->Signal(SIGKILL);
    daemon->Wait();
    StartDaemon();
    Project other = server.OpenProject(SampleFile("Odd.kinemoproj"));
    // The old handles never reach the project opened since, whatever ids the daemon reuses.
    EXPECT_EQ(CodeOf([&] { project.GetFile(); }), errors::kServerUnavailable);
    EXPECT_EQ(CodeOf([&] { top.GetFirstItem(); }), errors::kServerUnavailable);
    EXPECT_EQ(other.GetFile(), SampleFile("Odd.kinemoproj"));
    server.CloseProject(other);
}

TEST_F(SocketServerTest, ADaemonThatDoesNotAnswerTimesOut) {
    SocketServerOptions options;
    options.replyTimeout = std::chrono::milliseconds(200);
    const Server server = MakeSocketServer(socket.string(), u"Kinemo", options);
    EXPECT_EQ(server.GetServerName(), u"Kinemo");
    daemon->Signal(SIGSTOP);
    // The stop lands a moment after the signal is sent: wait until the daemon really is stopped,
    // or a worker may still answer.
    int status = 0;
    ASSERT_EQ(::waitpid(daemon->Pid(), &status, WUNTRACED), daemon->Pid());
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_EQ(CodeOf([&] { server.GetServerName(); }), errors::kServerUnavailable);
    daemon->Signal(SIGCONT);
    EXPECT_EQ(server.GetServerName(), u"Kinemo");
}

TEST_F(SocketServerTest, SigtermClosesEveryOpenProjectAndRemovesTheSocket) {
    const Server first = SocketServer();
    const Server second = SocketServer(u"Vireo");
    Project a = first.OpenProject(SampleFile("Trailer.kinemoproj"));
    Project b = first.OpenProject(SampleFile("Odd.kinemoproj"));
    Project c = second.OpenProject(SampleFile("Edit.vireoproj"));
    daemon->Signal(SIGTERM);
    EXPECT_EQ(daemon->Wait(), 0);
    EXPECT_NE(daemon->Stderr().find("closed 3 open project(s) of 2 connection(s)"),
              std::string::npos)
        << daemon->Stderr();
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_EQ(CodeOf([&] { a.GetFile(); }), errors::kServerUnavailable);
}

// One client's open projects are capped by number and by the bytes of their files; an open
// past a cap is refused with its own code, the client's projects stay open, another client is
// not held to this one's count, and a close makes room again.
TEST_F(SocketServerTest, WhatOneClientHoldsOpenIsCapped) {
    tessel::GeneratorOptions options;
    options.items = 1000;
    const moxcore::filesupport::File generated(dir.Path() / "Thousand.kinemoproj");
    moxcore::proplist::WritePropListFile(GenerateProject(options), generated);
    const std::uintmax_t generatedBytes = std::filesystem::file_size(generated.GetFSPath());
    // A cap of 1 MiB holds this many of them, and not one more.
    const auto fitInOneMib = static_cast<std::size_t>((1u << 20) / generatedBytes);
    ASSERT_GE(fitInOneMib, 1u);
    ASSERT_LT(fitInOneMib, 16u);
    struct Case {
        std::vector<std::string> args;
        moxcore::filesupport::File sample;
        std::size_t opensThatFit;
    };
    for (const Case& c : {Case{{"--max-projects", "2"}, SampleFile("Trailer.kinemoproj"), 2},
                          Case{{"--max-project-mib", "1"}, generated, fitInOneMib}}) {
        const moxcore::filesupport::File& sample = c.sample;
        StartDaemon(c.args);
        const Server client = SocketServer();
        std::vector<Project> open;
        for (std::size_t i = 0; i < c.opensThatFit; ++i) {
            open.push_back(client.OpenProject(sample));
        }
        EXPECT_EQ(CodeOf([&] { client.OpenProject(sample); }), errors::kLimitReached) << c.args[0];
        EXPECT_EQ(client.GetOpenProjectCount(), c.opensThatFit) << c.args[0];
        EXPECT_EQ(open.front().GetFile(), sample) << "the client's projects stay open";

        // Another client of the same daemon holds its own.
        const Server other = MakeSocketServer(socket.string(), u"Kinemo");
        Project theirs = other.OpenProject(sample);
        other.CloseProject(theirs);

        client.CloseProject(open.back());
        open.back() = client.OpenProject(sample);
        EXPECT_EQ(CodeOf([&] { client.OpenProject(sample); }), errors::kLimitReached) << c.args[0];
    }
    for (const char* bad : {"0", "-1", "x", ""}) {
        EXPECT_THROW(linkdtest::DaemonProcess({socket, {"--max-projects", bad}, {}, {}}),
                     std::runtime_error)
            << bad;
    }
}

TEST_F(SocketServerTest, ASecondDaemonOnTheSameSocketRefusesToStart) {
    EXPECT_THROW(linkdtest::DaemonProcess({socket, {}, {}, {}}), std::runtime_error);
    EXPECT_EQ(SocketServer().GetServerName(), u"Kinemo");
}

TEST_F(SocketServerTest, ServesTheServersOfAServersFile) {
    const auto servers = dir.Path() / "servers.plist";
    linkdtest::WriteServersFile(servers,
                                {{u"Orbis", u"Scene", {u".orbis"}, "/ignored/by/the/daemon"}});
    StartDaemon({"--servers", servers.string()});
    EXPECT_EQ(SocketServer(u"Orbis").GetSourceKind(), u"Scene");
    EXPECT_EQ(CodeOf([&] { SocketServer(u"Kinemo").GetServerName(); }), errors::kNoServer);
}

}  // namespace
