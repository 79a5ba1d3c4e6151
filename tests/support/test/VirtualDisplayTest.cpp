// The virtual display: a real Xvfb that accepts clients, goes with its owner, and keeps none
// of the test's pipes.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "support/ScopedEnvironmentVariable.h"
#include "support/VirtualDisplay.h"

namespace {

using testsupport::ScopedEnvironmentVariable;
using testsupport::ScreenPixels;
using testsupport::VirtualDisplay;

// Whether an X client can connect to `display` (":N") through its local socket.
bool AcceptsClients(const std::string& display) {
    // Drops the colon: ":5" becomes /tmp/.X11-unix/X5.
    const std::string path = "/tmp/.X11-unix/X" + display.substr(1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most one byte less than the field is copied into the zeroed address, so the path stays
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// Waits up to `seconds` for process `pid` (not necessarily a child) to end.
bool EndsWithin(pid_t pid, int seconds) {
    // A pidfd can be waited on for a process that is not a child, where waitpid would fail.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) {
        return errno == ESRCH;  // gone already
    }
    pollfd ending{fd, POLLIN, 0};
    // The descriptor becomes readable when the process ends, which makes poll return 1; a timeout
    // gives 0. The wait is in milliseconds, so 10 seconds are passed as 10000.
    const bool ended = ::poll(&ending, 1, seconds * 1000) == 1;
    ::close(fd);
    return ended;
}

bool IsRunning(pid_t pid) {
    // Signal 0 is not delivered and only tests that the process exists. One that has ended still
    // counts as running until it is reaped.
    return ::kill(pid, 0) == 0;
}

TEST(VirtualDisplayTest, TwoDisplaysRunSideBySideAndEndWithTheirOwners) {
    pid_t first = -1;
    {
        VirtualDisplay one;
        VirtualDisplay two(640, 480);
        first = one.ServerProcess();
        ASSERT_EQ(one.Name().front(), ':');
        EXPECT_NE(one.Name(), two.Name());
        EXPECT_TRUE(AcceptsClients(one.Name())) << one.Name();
        EXPECT_TRUE(AcceptsClients(two.Name())) << two.Name();
    }
    // Holds only if the owner's destructor has reaped the server as well as ended it, since a
    // zombie would still be found.
    EXPECT_FALSE(IsRunning(first)) << "the server outlived its owner";
}

TEST(VirtualDisplayTest, CaptureShowsTheScreenAndWhatAWindowDrawsOnIt) {
    VirtualDisplay display(640, 480);
    const ScreenPixels empty = display.Capture();
    ASSERT_EQ(empty.width, 640);
    ASSERT_EQ(empty.height, 480);
    EXPECT_EQ(empty.CountColours(0, 0, 640, 480), 1u) << "nothing drawn yet";

    // Must be set before SDL's video starts, because SDL connects to the display that DISPLAY
    // names at that moment.
    const ScopedEnvironmentVariable variable("DISPLAY", display.Name());
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("capture", 100, 50, 64, 32, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    constexpr std::uint32_t kBlue = 0x2080E0;
    bool shown = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Draws again on each pass, since a first frame may come before the window is on the screen.
    // The pixel checked is the window's middle: 100 + 64 / 2 = 132 and 50 + 32 / 2 = 66.
    while (!shown && std::chrono::steady_clock::now() < deadline) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x20, 0x80, 0xE0));
        SDL_UpdateWindowSurface(window);
        SDL_PumpEvents();
        shown = display.Capture().At(132, 66) == kBlue;
    }
    EXPECT_TRUE(shown) << "the window's colour never reached the screen";
    const ScreenPixels drawn = display.Capture();
    EXPECT_EQ(drawn.CountColours(100, 50, 64, 32), 1u) << "the window is all blue";
    // The window covers x 100 to 163 and y 50 to 81, so (99, 49) lies just outside its upper left
    // corner.
    EXPECT_EQ(drawn.At(99, 49), empty.At(99, 49)) << "outside it nothing changed";
    // The background and the blue, so the window brought no border or title of another colour.
    EXPECT_EQ(drawn.CountColours(0, 0, 640, 480), 2u);
    SDL_DestroyWindow(window);
    // SDL's video stays up, as the window backend leaves it: quitting unloads the drivers that
    // still own memory, which LeakSanitizer then reports without a module to name.
}

TEST(VirtualDisplayTest, TheServerHoldsNoneOfTheTestsPipes) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);  // inheritable, as a runner's output pipe is
    VirtualDisplay display;
    ::close(fds[1]);
    pollfd reading{fds[0], POLLIN, 0};
    // With the test's own write end closed, the pipe reports a hang-up at once unless another
    // process still holds that end. A server that did would make poll return 0, and the test stops
    // here instead of blocking in the read.
    ASSERT_EQ(::poll(&reading, 1, 0), 1);
    char byte;
    // A read of 0 bytes is the end of the pipe.
    EXPECT_EQ(::read(fds[0], &byte, 1), 0) << "the server keeps the pipe open";
    ::close(fds[0]);
}

TEST(VirtualDisplayTest, TheServerDiesWithAKilledTestProcess) {
    // Orphans of the killed process come to this one, which reaps them.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t test = ::fork();
    ASSERT_GE(test, 0);
    // The child plays the test process that gets killed. It sends the server's pid only once the
    // display is up, and leaves through _exit, so it never goes on to run the remaining tests.
    if (test == 0) {
        ::close(fds[0]);
        try {
            VirtualDisplay display;
            const pid_t server = display.ServerProcess();
            (void)!::write(fds[1], &server, sizeof server);
            ::pause();  // until killed
        } catch (...) {
        }
        ::_exit(1);
    }
    ::close(fds[1]);
    pid_t server = -1;
    // If the child fails before it writes, its exit closes the last write end and the read returns
    // 0 instead of waiting forever. That is why the parent closes its own copy first.
    const bool told = ::read(fds[0], &server, sizeof server) == sizeof server;
    ::close(fds[0]);
    ::kill(test, SIGKILL);
    ::waitpid(test, nullptr, 0);
    ASSERT_TRUE(told) << "the child's display did not start";
    EXPECT_TRUE(EndsWithin(server, 10)) << "the server outlived the killed test";
    // A server that ended but is not yet reaped also gets here, and the signal then has no effect.
    // The waitpid below reaps it in either case.
    if (IsRunning(server)) {
        ::kill(server, SIGKILL);
    }
    ::waitpid(server, nullptr, 0);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST(VirtualDisplayTest, WithoutXvfbItSaysWhatIsMissing) {
    // The process id in the name keeps test processes that run in parallel out of each other's
    // folder.
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("no-xvfb-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    {
        // Ends with this block, so PATH is back before the folder is removed.
        ScopedEnvironmentVariable path("PATH", empty.string());
        try {
            VirtualDisplay display;
            ADD_FAILURE() << "a display started without Xvfb";
        } catch (const std::runtime_error& error) {
            // The search is case-sensitive: a message with only "Xvfb" in it would not pass.
            EXPECT_NE(std::string(error.what()).find("xvfb"), std::string::npos) << error.what();
        }
    }
    std::filesystem::remove_all(empty);
}

TEST(ScopedEnvironmentVariableTest, PutsBackTheValueOrTheAbsence) {
    ::unsetenv("TESSEL_SUPPORT_TEST");
    {
        ScopedEnvironmentVariable outer("TESSEL_SUPPORT_TEST", "outer");
        {
            // The inner object has to put back "outer", the value it found, and the outer one the
            // absence made by the unsetenv above.
            ScopedEnvironmentVariable inner("TESSEL_SUPPORT_TEST", "inner");
            EXPECT_STREQ(std::getenv("TESSEL_SUPPORT_TEST"), "inner");
        }
        EXPECT_STREQ(std::getenv("TESSEL_SUPPORT_TEST"), "outer");
    }
    EXPECT_EQ(std::getenv("TESSEL_SUPPORT_TEST"), nullptr);
}

}  // namespace
