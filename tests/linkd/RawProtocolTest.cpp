// The daemon against clients that misbehave, through raw sockets: each fault closes that one
// connection, and the others are served on.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "LinkdFixture.h"
#include "RawClient.h"
#include "support/LinkErrorCode.h"
#include "tessel/ErrorCodes.h"
#include "tessel/LinkError.h"
#include "tessel/wire/Frame.h"
#include "tessel/wire/MessageCodec.h"

namespace {

using namespace tessel;
using linkdtest::LinkdFixture;
using linkdtest::RawClient;
using tesseltest::SampleFile;
using testsupport::CodeOf;

wire::Request NameRequest() {
    wire::Request request;
    request.operation = wire::Operation::kGetServerName;
    request.server = u"Kinemo";
    return request;
}

std::string Header(std::uint32_t length) {
    return {static_cast<char>(length >> 24), static_cast<char>(length >> 16),
            static_cast<char>(length >> 8), static_cast<char>(length)};
}

std::string Frame(const std::string& payload) {
    std::string frame;
    wire::AppendFrame(frame, payload);
    return frame;
}

class RawProtocolTest : public LinkdFixture {};

TEST_F(RawProtocolTest, ABadMessageClosesOnlyItsConnection) {
    struct BadMessage {
        std::string name;
        std::string bytes;
    };
    const std::vector<BadMessage> cases = {
        {"over the size limit", Header(wire::kMaxRequestBytes + 1)},
        {"a 4 GiB header", Header(0xFFFFFFFFu)},
        {"not MessagePack", Frame("\xc1\xc1")},
        {"an unknown operation", Frame("\x82\xa2op\x63\xa6server\xc4\x00")},
        {"an empty payload", Frame("")},
        {"deep nesting", Frame(std::string(40'000, '\x91') + '\xc0')},
    };
    const Server bystander = SocketServer();
    Project project = bystander.OpenProject(SampleFile("Trailer.kinemoproj"));
    for (const auto& test : cases) {
        RawClient client(socket);
        ASSERT_TRUE(client.Connected()) << test.name;
        client.Send(test.bytes);
        EXPECT_TRUE(client.ClosedByDaemon()) << test.name;
        EXPECT_FALSE(tesseltest::WalkProject(project).empty()) << test.name;
    }
    EXPECT_NE(daemon->Stderr().find("malformed message"), std::string::npos);
    EXPECT_NE(daemon->Stderr().find("over the limit"), std::string::npos);
    bystander.CloseProject(project);
}

TEST_F(RawProtocolTest, AMessageCutShortLeavesTheOthersServed) {
    const Server bystander = SocketServer();
    {
        RawClient client(socket);
        std::string frame;
        wire::AppendFrame(frame, wire::EncodeRequest(NameRequest()));
        client.Send(frame.substr(0, frame.size() - 3));
    }
    EXPECT_EQ(bystander.GetServerName(), u"Kinemo");
    // A well-formed request on a raw connection gets its answer.
    RawClient client(socket);
    client.SendRequest(NameRequest());
    EXPECT_EQ(client.Receive().text, u"Kinemo");
}

TEST_F(RawProtocolTest, ItemsOfAContainerComeInOneReplyOfFrames) {
    const Server server = SocketServer();
    RawClient client(socket);
    const wire::Reply opened =
        client.OpenProject(u"Kinemo", SampleFile("Trailer.kinemoproj").GetPath());
    ASSERT_EQ(opened.error, 0) << opened.detail;
    wire::Request root;
    root.operation = wire::Operation::kGetRootItem;
    root.server = u"Kinemo";
    root.project = opened.number;
    client.SendRequest(root);
    const wire::Reply rootReply = client.Receive();
    ASSERT_EQ(rootReply.items.size(), 1u);
    wire::Request items;
    items.operation = wire::Operation::kGetContainerItems;
    items.server = u"Kinemo";
    items.project = opened.number;
    items.container = rootReply.items[0].children;
    client.SendRequest(items);
    const wire::Reply reply = client.Receive();
    EXPECT_FALSE(reply.more);
    EXPECT_FALSE(reply.items.empty());
    EXPECT_EQ(server.GetOpenProjectCount(), 1u);
}

TEST_F(RawProtocolTest, IdleConnectionsTimeOutUnlessTheyHoldProjects) {
    StartDaemon({"--idle-timeout", "0.2"});
    RawClient idle(socket);
    RawClient stalled(socket);
    stalled.Send(Header(100) + "partial");
    EXPECT_TRUE(idle.ClosedByDaemon());
    EXPECT_TRUE(stalled.ClosedByDaemon());
    EXPECT_NE(daemon->Stderr().find("(idle)"), std::string::npos) << daemon->Stderr();
    EXPECT_NE(daemon->Stderr().find("stalled"), std::string::npos) << daemon->Stderr();

    // A client looking at a project keeps it across several timeouts.
    const Server server = SocketServer();
    Project project = server.OpenProject(SampleFile("Trailer.kinemoproj"));
    const std::string kept = "idle, kept open: it holds 1 open project(s)";
    EXPECT_TRUE(daemon->AwaitStderr([&](const std::string& text) {
        const std::size_t first = text.find(kept);
        return first != std::string::npos && text.find(kept, first + 1) != std::string::npos;
    })) << daemon->Stderr();
    EXPECT_FALSE(tesseltest::WalkProject(project).empty()) << daemon->Stderr();
    server.CloseProject(project);
}

// Runs `body` in a child process as `nobody`; returns its exit code.
int RunAsNobody(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        const uid_t nobody = linkdtest::NobodyUid();
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            ::_exit(100);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

class OtherUserTest : public LinkdFixture {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root, to run a client as another user";
        }
    }
};

TEST_F(OtherUserTest, TheSocketIsOutOfAnotherUsersReach) {
    struct stat status {};
    ASSERT_EQ(::stat(socket.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ::chmod(dir.Path().c_str(), 0755);
    const int code = RunAsNobody([&] {
        const Server server = MakeSocketServer(socket.string(), u"Kinemo");
        return CodeOf([&] { server.GetServerName(); }) == errors::kServerUnavailable ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

// With the file system opened up, the daemon's credential check is what refuses.
TEST_F(OtherUserTest, APeerOfAnotherUserIsRefusedAndTheOwnerServedOn) {
    ::chmod(dir.Path().c_str(), 0755);
    ::chmod(socket.c_str(), 0666);
    const Server owner = SocketServer();
    Project project = owner.OpenProject(SampleFile("Trailer.kinemoproj"));
    const int code = RunAsNobody([&] {
        RawClient raw(socket);
        if (!raw.Connected()) {
            return 2;
        }
        // Refused on arrival, before it has said anything.
        if (!raw.ClosedByDaemon()) {
            return 3;
        }
        const Server server = MakeSocketServer(socket.string(), u"Kinemo");
        return CodeOf([&] { server.GetServerName(); }) == errors::kServerUnavailable ? 0 : 4;
    });
    EXPECT_EQ(code, 0);
    EXPECT_NE(daemon->Stderr().find("a peer of uid " + std::to_string(linkdtest::NobodyUid())),
              std::string::npos)
        << daemon->Stderr();
    EXPECT_FALSE(tesseltest::WalkProject(project).empty());
    EXPECT_EQ(owner.GetOpenProjectCount(), 1u);
    owner.CloseProject(project);
}

// The client checks the daemon too: a daemon of another user is not trusted.
TEST(DaemonOfAnotherUserTest, IsRefusedByTheClient) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to run the daemon as another user";
    }
    tesseltest::TempDir dir;
    ::chmod(dir.Path().c_str(), 0777);
    const auto socket = dir.Path() / "nobody.sock";
    linkdtest::DaemonProcess daemon({socket, {}, linkdtest::NobodyUid(), {}});
    ::chmod(socket.c_str(), 0666);
    const Server server = MakeSocketServer(socket.string(), u"Kinemo");
    try {
        server.GetServerName();
        ADD_FAILURE() << "trusted a daemon of another user";
    } catch (const LinkError& error) {
        EXPECT_EQ(error.errorCode, errors::kServerUnavailable);
        EXPECT_NE(std::string(error.what()).find("another user"), std::string::npos)
            << error.what();
    }
}

}  // namespace
