// One socket server handle used from two threads at once: a slow call on one thread holds up no
// call on the other, and a project opened on one thread is used and closed from the other.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "LinkdFixture.h"
#include "TesselTestSupport.h"
#include "tessel/Container.h"
#include "tessel/Faults.h"
#include "tessel/Item.h"
#include "tessel/LinkError.h"
#include "tessel/Project.h"

namespace linkdtest {
namespace {

class ConcurrentClientTest : public LinkdFixture {
protected:
    ConcurrentClientTest() {
        daemon.reset();
        daemon = std::make_unique<DaemonProcess>(
            DaemonSetup{socket, {}, {}, {{"TESSEL_FAULTS", "Server.OpenProject@*=delay:1500"}}});
    }
};

TEST_F(ConcurrentClientTest, ASlowOpenOnOneThreadHoldsUpNoCallOnAnother) {
    const tessel::Server server = SocketServer();
    std::atomic<bool> opened{false};
    tessel::Project project;
    const moxcore::filesupport::File file = tesseltest::SampleFile("Trailer.kinemoproj");
    std::thread slow([&] {
        try {
            project = server.OpenProject(file);
        } catch (const tessel::LinkError& error) {
            ADD_FAILURE() << error.what();
        }
        opened = true;
    });
    while (tessel::faults::GetCallCount("Server.OpenProject") == 0) {
        std::this_thread::yield();
    }
    // Answered over another connection while the daemon waits out the open's delay.
    EXPECT_EQ(server.GetServerName(), u"Kinemo");
    EXPECT_EQ(server.GetSourceKind(), u"Composition");
    EXPECT_FALSE(server.GetProjectExtensions().empty());
    EXPECT_FALSE(opened) << "the calls above waited for the slow open";
    slow.join();

    // The project lives on the connection it was opened on; this thread reaches it there.
    tessel::Item root = project.GetRootItem();
    tessel::Container top(root);
    EXPECT_TRUE(top.GetFirstItem().IsLinked());
    EXPECT_EQ(server.GetOwnOpenProjectCount(), 1u);
    server.CloseProject(project);
    EXPECT_EQ(server.GetOwnOpenProjectCount(), 0u);
}

}  // namespace
}  // namespace linkdtest

namespace linkdtest {
namespace {

class DaemonFaultsTest : public LinkdFixture {
protected:
    void StartWithFaults(const std::string& rules) {
        daemon.reset();
        daemon = std::make_unique<DaemonProcess>(
            DaemonSetup{socket, {}, {}, {{"TESSEL_FAULTS", rules}}});
    }
};

// The daemon's own TESSEL_FAULTS apply to what it serves; a client sees the injected code as
// the server's answer, over a connection that stays good.
TEST_F(DaemonFaultsTest, TheDaemonsRulesApplyToTheCallsItServes) {
    StartWithFaults("Server.OpenProject@1=0x800706BA;Project.GetFile@*=7");
    const tessel::Server server = SocketServer();
    const moxcore::filesupport::File file = tesseltest::SampleFile("Trailer.kinemoproj");
    try {
        server.OpenProject(file);
        ADD_FAILURE() << "the first open should fail";
    } catch (const tessel::LinkError& error) {
        EXPECT_EQ(static_cast<std::uint32_t>(error.errorCode), 0x800706BAu);
    }
    tessel::Project project = server.OpenProject(file);
    for (int call = 0; call < 2; ++call) {
        try {
            project.GetFile();
            ADD_FAILURE() << "every GetFile should fail";
        } catch (const tessel::LinkError& error) {
            EXPECT_EQ(error.errorCode, 7);
        }
    }
    EXPECT_EQ(server.GetOwnOpenProjectCount(), 1u);
    server.CloseProject(project);
    EXPECT_EQ(tessel::faults::GetCallCount("Server.OpenProject"), 2u)
        << "the client counts its own calls too, under its own (empty) rules";
}

}  // namespace
}  // namespace linkdtest
