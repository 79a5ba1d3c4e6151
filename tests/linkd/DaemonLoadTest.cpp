// The daemon under load: descriptors running out, a slow open beside small requests, and the
// idle timeout while the daemon itself is busy.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "LinkdFixture.h"
#include "RawClient.h"
#include "moxcore/proplist/PropListXML.h"
#include "support/LinkErrorCode.h"
#include "tessel/Container.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Item.h"
#include "tessel/LinkError.h"
#include "tessel/ProjectGenerator.h"
#include "tessel/wire/Frame.h"
#include "tessel/wire/MessageCodec.h"

namespace {

using namespace tessel;
using linkdtest::DaemonProcess;
using linkdtest::DaemonSetup;
using linkdtest::RawClient;
using tesseltest::SampleFile;
using testsupport::CodeOf;

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// User and system CPU time of a process so far, in clock ticks.
long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields 14 and 15 (utime, stime) follow the command name in parentheses.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number >= 14) {
            ticks += std::stol(field);
        }
    }
    return ticks;
}

class DaemonLoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        bigProject = new tesseltest::TempDir();
        GeneratorOptions options;
        options.items = 200'000;
        options.containers = 2'000;
        options.depth = 3;
        moxcore::proplist::WritePropListFile(GenerateProject(options), BigProjectFile());
        GeneratorOptions flat;
        flat.items = 60'000;
        moxcore::proplist::WritePropListFile(GenerateProject(flat), FlatProjectFile());
    }
    static void TearDownTestSuite() {
        delete bigProject;
        bigProject = nullptr;
    }
    static moxcore::filesupport::File BigProjectFile() {
        return moxcore::filesupport::File(bigProject->Path() / "Big.kinemoproj");
    }
    // Every item in the root: listing it is a reply of some megabytes.
    static moxcore::filesupport::File FlatProjectFile() {
        return moxcore::filesupport::File(bigProject->Path() / "Flat.kinemoproj");
    }

    void Start(DaemonSetup setup) {
        setup.socket = socket;
        daemon = std::make_unique<DaemonProcess>(std::move(setup));
    }
    Server Client() const {
        SocketServerOptions options;
        // Reading the big project takes over 30 s under ThreadSanitizer on a loaded machine;
        // these tests are about a daemon that answers, not about the client's deadline.
        options.replyTimeout = std::chrono::seconds(120);
        return MakeSocketServer(socket.string(), u"Kinemo", options);
    }
    static wire::Request Request(wire::Operation operation) {
        wire::Request request;
        request.operation = operation;
        request.server = u"Kinemo";
        return request;
    }

    // True once the daemon has said `text` on stderr; false after 20 s.
    bool AwaitStderr(const std::string& text) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (daemon->Stderr().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            // A log file has nothing to wait on: look again shortly.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    static inline tesseltest::TempDir* bigProject = nullptr;
    tesseltest::TempDir dir;
    std::filesystem::path socket = dir.Path() / "linkd.sock";
    std::unique_ptr<DaemonProcess> daemon;
};

TEST_F(DaemonLoadTest, OutOfDescriptorsItPausesAcceptingAndServesTheConnectionsItHas) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime in the daemon opens descriptors of its own for its checks; with
    // none left it reports its own failure as an invalid object and stops the daemon.
    GTEST_SKIP() << "a sanitized daemon cannot run out of descriptors";
#endif
    DaemonSetup setup;
    setup.openFileLimit = 32;
    Start(setup);
    const Server served = Client();
    ASSERT_EQ(served.GetServerName(), u"Kinemo");

    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < 60; ++i) {
        crowd.push_back(std::make_unique<RawClient>(socket));
        ASSERT_TRUE(crowd.back()->Connected());
    }
    // Its connection works on while the daemon has no descriptor left for new ones.
    EXPECT_EQ(served.GetServerName(), u"Kinemo");
    ASSERT_TRUE(AwaitStderr("Too many open files")) << daemon->Stderr();

    // A daemon that retried at once would spin through this half second.
    const long ticksBefore = CpuTicks(daemon->Pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long ticks = CpuTicks(daemon->Pid()) - ticksBefore;
    EXPECT_LT(ticks, ::sysconf(_SC_CLK_TCK) / 5) << "the daemon spins while out of descriptors";
    EXPECT_EQ(CountOf(daemon->Stderr(), "accept: "), 1u) << daemon->Stderr();
    EXPECT_EQ(served.GetServerName(), u"Kinemo");

    // Descriptors freed, the waiting clients are taken in and served.
    crowd.erase(crowd.begin(), crowd.begin() + 50);
    const RawClient late(socket);
    late.SendRequest(Request(wire::Operation::kGetServerName));
    try {
        EXPECT_EQ(late.Receive().text, u"Kinemo");
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what() << "\n" << daemon->Stderr();
    }
    EXPECT_TRUE(AwaitStderr("accepting again")) << daemon->Stderr();
}

TEST_F(DaemonLoadTest, ABigOpenDoesNotHoldUpAnotherClientsSmallRequests) {
    Start({});
    const RawClient opener(socket);
    const Server other = Client();
    ASSERT_EQ(other.GetServerName(), u"Kinemo");

    wire::Request open = Request(wire::Operation::kOpenProject);
    open.path = BigProjectFile().GetPath();
    opener.SendRequest(open);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(other.GetServerName(), u"Kinemo");
        EXPECT_EQ(other.GetSourceKind(), u"Composition");
    }
    // The other client was served while the open was still being read.
    EXPECT_FALSE(opener.HasReply()) << "the small requests waited for the big open";
    const wire::Reply opened = opener.Receive();
    EXPECT_EQ(opened.error, 0);
    EXPECT_NE(opened.number, 0u);
}

TEST_F(DaemonLoadTest, TheIdleTimeoutIgnoresTheDaemonsOwnTimeAnswering) {
    DaemonSetup setup;
    // Far shorter than reading the big project takes.
    setup.extraArgs = {"--idle-timeout", "0.05"};
    Start(setup);
    const Server client = Client();
    Project project = client.OpenProject(BigProjectFile());
    // The same connection goes on: it was never closed as stalled.
    Item root = project.GetRootItem();
    EXPECT_TRUE(Container(root).GetFirstItem().IsLinked());
    EXPECT_EQ(daemon->Stderr().find("stalled"), std::string::npos) << daemon->Stderr();
    client.CloseProject(project);
}

// A client that takes its long reply a piece at a time, never quiet for long, is reading.
TEST_F(DaemonLoadTest, AClientReadingALongReplySteadilyIsNotClosed) {
    DaemonSetup setup;
    setup.extraArgs = {"--idle-timeout", "0.4"};
    Start(setup);
    const RawClient client(socket);
    wire::Request open = Request(wire::Operation::kOpenProject);
    open.path = FlatProjectFile().GetPath();
    client.SendRequest(open);
    const wire::Reply opened = client.Receive();
    ASSERT_EQ(opened.error, 0);
    wire::Request root = Request(wire::Operation::kGetRootItem);
    root.project = opened.number;
    client.SendRequest(root);
    wire::Request list = Request(wire::Operation::kGetContainerItems);
    list.project = opened.number;
    list.container = client.Receive().items.at(0).children;
    client.SendRequest(list);

    std::size_t total = 0;
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t got = 1; got != 0;) {
        got = client.ReadSome(32 * 1024);
        total += got;
        // The pauses are the slow reader's own, each far below the idle timeout.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        if (!client.HasReply()) {
            break;
        }
    }
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GT(took, std::chrono::milliseconds(400)) << "the reply was too short to tell";
    EXPECT_GT(total, 2'000'000u);
    EXPECT_EQ(daemon->Stderr().find("stalled"), std::string::npos) << daemon->Stderr();
}

TEST_F(DaemonLoadTest, ConcurrentClientsEachGetTheirOwnAnswersInOrder) {
    Start({});
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            const Server server = MakeSocketServer(socket.string(), t % 2 ? u"Vireo" : u"Kinemo");
            const auto sample = SampleFile(t % 2 ? "Edit.vireoproj" : "Trailer.kinemoproj");
            for (int round = 0; round < 20; ++round) {
                try {
                    Project project = server.OpenProject(sample);
                    if (!(project.GetFile() == sample) ||
                        tesseltest::WalkProject(project).empty()) {
                        ++failures;
                    }
                    server.CloseProject(project);
                } catch (const LinkError&) {
                    ++failures;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Client().GetOpenProjectCount(), 0u);
}

// A daemon told to stop while it answers lets go of its path at once; a new daemon that binds the
// path meanwhile keeps it when the old one at last goes.
TEST_F(DaemonLoadTest, ADaemonStoppedWhileAnsweringLeavesItsSuccessorsSocket) {
    DaemonSetup slow;
    slow.extraEnv = {{"TESSEL_FAULTS", "Server.OpenProject@*=delay:3000"}};
    Start(slow);
    const RawClient opener(socket);
    wire::Request open = Request(wire::Operation::kOpenProject);
    open.path = SampleFile("Trailer.kinemoproj").GetPath();
    opener.SendRequest(open);
    // Long enough for the daemon to take the request up; it then answers for three seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    daemon->Signal(SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::filesystem::exists(socket) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(std::filesystem::exists(socket)) << "a stopping daemon kept its path";

    DaemonSetup successorSetup;
    successorSetup.socket = socket;
    DaemonProcess successor(successorSetup);
    ASSERT_FALSE(opener.HasReply()) << "the old daemon was done before the new one bound";
    EXPECT_EQ(daemon->Wait(), 0) << daemon->Stderr();

    EXPECT_TRUE(std::filesystem::exists(socket)) << "the old daemon removed its successor's socket";
    EXPECT_EQ(Client().GetServerName(), u"Kinemo");
}

}  // namespace
