// Where the daemon puts its socket, and what it refuses to bind over.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DaemonProcess.h"
#include "SocketFolder.h"
#include "TesselTestSupport.h"
#include "tessel/SocketServer.h"

namespace {

using tessel::daemon::PrepareSocketPath;
namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(SocketFolderTest, APrivateFolderIsMadeOrTightenedTo0700) {
    tesseltest::TempDir dir;
    const fs::path made = dir.Path() / "made";
    PrepareSocketPath(made / "linkd.sock", true);
    EXPECT_EQ(ModeOf(made), 0700u);

    const fs::path loose = dir.Path() / "loose";
    fs::create_directory(loose);
    ::chmod(loose.c_str(), 0777);
    PrepareSocketPath(loose / "linkd.sock", true);
    EXPECT_EQ(ModeOf(loose), 0700u);
}

TEST(SocketFolderTest, RefusesPlacesThatAreNotSafeOrNotFree) {
    tesseltest::TempDir dir;
    fs::create_directory(dir.Path() / "real");
    fs::create_directory_symlink(dir.Path() / "real", dir.Path() / "link");
    dir.Write("file", "x");
    fs::create_directory(dir.Path() / "taken");
    dir.Write("taken/linkd.sock", "not a socket");
    struct RefusedCase {
        std::string name;
        fs::path socket;
        bool privateFolder;
        std::string inMessage;
    };
    const std::vector<RefusedCase> cases = {
        {"folder is a link", dir.Path() / "link" / "linkd.sock", true, "is not a folder"},
        {"folder is a file", dir.Path() / "file" / "linkd.sock", true, "is not a folder"},
        {"named folder missing", dir.Path() / "none" / "linkd.sock", false, "does not exist"},
        {"a file in the way", dir.Path() / "taken" / "linkd.sock", false, "is not a socket"},
        {"path too long", dir.Path() / std::string(120, 's'), false, "too long"},
    };
    for (const auto& test : cases) {
        try {
            PrepareSocketPath(test.socket, test.privateFolder);
            ADD_FAILURE() << test.name << ": accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(test.inMessage), std::string::npos)
                << test.name << ": " << error.what();
        }
    }
}

TEST(SocketFolderTest, AFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to give a folder away";
    }
    tesseltest::TempDir dir;
    const fs::path theirs = dir.Path() / "theirs";
    fs::create_directory(theirs);
    ASSERT_EQ(::chown(theirs.c_str(), linkdtest::NobodyUid(), 0), 0);
    ::chmod(theirs.c_str(), 0700);
    try {
        PrepareSocketPath(theirs / "linkd.sock", true);
        ADD_FAILURE() << "bound in another user's folder";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("belongs to another user"), std::string::npos)
            << error.what();
    }
}

// Left by a daemon that was killed: removed so that a new one can start.
TEST(SocketFolderTest, AStaleSocketIsReplacedByANewDaemon) {
    tesseltest::TempDir dir;
    const fs::path socket = dir.Path() / "linkd.sock";
    {
        linkdtest::DaemonProcess first({socket, {}, {}, {}});
        first.Signal(SIGKILL);
        first.Wait();
    }
    ASSERT_TRUE(fs::exists(fs::symlink_status(socket)));
    linkdtest::DaemonProcess second({socket, {}, {}, {}});
    EXPECT_EQ(tessel::MakeSocketServer(socket.string(), u"Vireo").GetSourceKind(), u"Sequence");
}

TEST(SocketFolderTest, TheDefaultSocketIsInTheRuntimeFolder) {
    tesseltest::TempDir runtime;
    linkdtest::DaemonProcess daemon({{}, {}, {}, {{"XDG_RUNTIME_DIR", runtime.Path().string()}}});
    const fs::path socket = runtime.Path() / "tessel" / "linkd.sock";
    EXPECT_EQ(ModeOf(runtime.Path() / "tessel"), 0700u);
    EXPECT_EQ(ModeOf(socket), 0600u);

    const char* before = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = before != nullptr ? before : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    EXPECT_EQ(tessel::DefaultDaemonSocketPath(), socket);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(tessel::DefaultDaemonSocketPath(),
              fs::path("/tmp/tessel-" + std::to_string(::geteuid())) / "linkd.sock");
    if (before != nullptr) {
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    }
    EXPECT_EQ(tessel::MakeSocketServer(socket.string(), u"Kinemo").GetServerName(), u"Kinemo");
}

}  // namespace
