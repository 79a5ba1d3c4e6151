// tessel-host import natively on a Wayland compositor: weston, its x11 backend showing its
// output in a virtual X display, which gives it a seat that xdotool drives and a screen the
// test reads back. The host gets WAYLAND_DISPLAY and no DISPLAY, as on a Wayland-only session.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "E2ESupport.h"
#include "HostProcess.h"
#include "support/CommandTools.h"
#include "support/VirtualDisplay.h"
#include "support/WaylandCompositor.h"

namespace {

using nlohmann::json;
using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::Samples;
using tesselhost::testing::ScratchFolder;
using testsupport::VirtualDisplay;
using testsupport::WaylandCompositor;

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The dialog's background colour: a screen without the dialog has next to none of it.
constexpr std::uint32_t kDialogBackground = 0xECECEC;
constexpr std::size_t kDialogBackgroundPixels = 40000;
constexpr std::uint32_t kCautionYellow = 0xF5C211;

std::size_t CountPixels(const testsupport::ScreenPixels& screen, std::uint32_t colour) {
    std::size_t count = 0;
    for (const std::uint32_t pixel : screen.pixels) {
        count += pixel == colour ? 1 : 0;
    }
    return count;
}

// An X display of the test's own that only listens: an abstract unix socket of the name Xlib
// and xcb try first for DISPLAY=:N. It counts the clients that connect and hangs up on each at
// once, so one that tries fails at once instead of waiting for the server's answer.
class ListeningXDisplay {
public:
    ListeningXDisplay() {
        for (int number = kFirstNumber; number < kFirstNumber + kNumbers && listener < 0;
             ++number) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            std::memcpy(address.sun_path + 1, path.data(), path.size());  // abstract: a NUL first
            const auto length =
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                listen(fd, 16) == 0) {
                listener = fd;
                name = ":" + std::to_string(number);
            } else {
                close(fd);
            }
        }
        if (listener < 0) {
            throw std::runtime_error("no free X display number to listen on");
        }
        watcher = std::jthread([this](std::stop_token stop) {
            while (!stop.stop_requested()) {
                pollfd ready{listener, POLLIN, 0};
                if (poll(&ready, 1, 20) > 0) {
                    TakeWaiting();
                }
            }
        });
    }
    ~ListeningXDisplay() {
        watcher.request_stop();
        watcher.join();
        close(listener);
    }
    ListeningXDisplay(const ListeningXDisplay&) = delete;
    ListeningXDisplay& operator=(const ListeningXDisplay&) = delete;

    const std::string& Name() const { return name; }
    // The clients that have connected so far (every connect that has returned).
    int Connections() {
        TakeWaiting();
        return connections;
    }

private:
    static constexpr int kFirstNumber = 200;
    static constexpr int kNumbers = 20;
    int listener = -1;
    std::string name;
    std::atomic<int> connections{0};
    std::jthread watcher;

    // Takes and hangs up on every connection queued on the socket.
    void TakeWaiting() {
        for (int client; (client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            ++connections;
            close(client);
        }
    }
};

class WaylandWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!OnPath("weston")) {
            return;
        }
        try {
            xserver = std::make_unique<VirtualDisplay>(1200, 850);
            compositor = WaylandCompositor::NestedWeston(xserver->Name());
        } catch (const std::runtime_error& error) {
            startError = error.what();
        }
    }
    static void TearDownTestSuite() {
        compositor.reset();
        xserver.reset();
    }
    void SetUp() override {
        if (!OnPath("weston")) {
            GTEST_SKIP() << "weston is not installed: no Wayland compositor to test on";
        }
        ASSERT_TRUE(compositor) << startError;
        ASSERT_TRUE(OnPath("xdotool")) << "xdotool is not on PATH: install the xdotool package";
    }

    // Runs `tessel-host import` natively on the compositor while `person` acts on it once the
    // dialog shows. `extraEnv` adds to or replaces the client's environment.
    static HostRun RunWithPerson(const std::function<void()>& person,
                                 std::vector<std::string> args = {"--no-settings"},
                                 const std::map<std::string, std::string>& extraEnv = {},
                                 const std::filesystem::path& root = Samples()) {
        return RunOn(*xserver, *compositor, person, std::move(args), extraEnv, root);
    }
    static HostRun RunOn(const VirtualDisplay& screen, const WaylandCompositor& on,
                         const std::function<void()>& person, std::vector<std::string> args,
                         const std::map<std::string, std::string>& extraEnv = {},
                         const std::filesystem::path& root = Samples()) {
        std::jthread actor([&] {
            if (AwaitDialogShown(screen)) {
                // The compositor's output window takes the X keyboard under the pointer; the
                // compositor gives its keyboard to the dialog as it opens.
                XDo("mousemove 40 " + std::to_string(screen.Capture().height - 50), screen);
                person();
            }
        });
        args.insert(args.end(), {"--root", root.string(), "--backend", "window", "import", "--form",
                                 "project"});
        std::map<std::string, std::string> env = on.ClientEnvironment();
        for (const auto& [name, value] : extraEnv) {
            env[name] = value;
        }
        HostRun run = RunHost(args, {}, env);
        actor.join();
        return run;
    }

    // Whether the dialog is drawn on the compositor's screen within 20 s.
    static bool AwaitDialogShown(const VirtualDisplay& screen) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (CountPixels(screen.Capture(), kDialogBackground) > kDialogBackgroundPixels) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "the dialog never showed on the compositor's screen";
        return false;
    }

    // Waits until the dialog is gone from the screen, so the next test starts on an empty one.
    static void AwaitDialogGone(const VirtualDisplay& screen) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (CountPixels(screen.Capture(), kDialogBackground) > kDialogBackgroundPixels) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the dialog stayed on screen";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // The dialog's client area on `screen`: the bounds of its background's long runs (the
    // title bar above it is dark; the compositor's panel has specks of the same grey), as
    // left, top, right and bottom (past the last pixel).
    static std::array<int, 4> DialogBounds(const testsupport::ScreenPixels& screen) {
        constexpr int kLongRun = 200;
        std::array<int, 4> bounds{screen.width, screen.height, 0, 0};
        for (int y = 0; y < screen.height; ++y) {
            for (int x = 0; x < screen.width;) {
                int end = x;
                while (end < screen.width && screen.At(end, y) == kDialogBackground) {
                    ++end;
                }
                if (end - x >= kLongRun) {
                    bounds = {std::min(bounds[0], x), std::min(bounds[1], y),
                              std::max(bounds[2], end), std::max(bounds[3], y + 1)};
                }
                x = end + 1;
            }
        }
        return bounds;
    }
    static std::pair<int, int> DialogOrigin(const testsupport::ScreenPixels& screen) {
        const auto bounds = DialogBounds(screen);
        return {bounds[0], bounds[1]};
    }

    // Dark (text) pixels in the rectangle of the dialog's client area given in toolkit units,
    // at `scale` pixels to a unit.
    static std::size_t DarkPixelsIn(const testsupport::ScreenPixels& screen, int x, int y,
                                    int width, int height, int scale = 1) {
        const auto [left, top] = DialogOrigin(screen);
        std::size_t dark = 0;
        for (int py = top + y * scale; py < top + (y + height) * scale && py < screen.height;
             ++py) {
            for (int px = left + x * scale; px < left + (x + width) * scale && px < screen.width;
                 ++px) {
                dark += screen.At(px, py) < 0x404040 ? 1 : 0;
            }
        }
        return dark;
    }

    // A project walked to with the keys opens once the keys rest: a person waits for its rows
    // in the source pane (x 320 to 580, y 74 to 416) before going on to the tree.
    static bool AwaitSourceRows() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (DarkPixelsIn(xserver->Capture(), 320, 74, 260, 342) >= 50) {
                return true;
            }
        }
        ADD_FAILURE() << "the project's sources never showed";
        return false;
    }

    // Whether the source tree shows its row `row` (0 the first; rows 18 high from y 73) within
    // 20 s: a container's rows are listed on a worker, and a person sees them before acting.
    static bool AwaitSourceRow(int row) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (DarkPixelsIn(xserver->Capture(), 340, 73 + row * 18, 240, 18) > 10) {
                return true;
            }
        }
        ADD_FAILURE() << "the source tree never showed row " << row;
        return false;
    }

    // Whether an alert is on the screen: its caution sign's yellow, which nothing else shows.
    static bool AlertShown(const testsupport::ScreenPixels& screen) {
        return CountPixels(screen, kCautionYellow) > 200;
    }
    static bool AwaitAlert(bool shown) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (AlertShown(xserver->Capture()) == shown) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << (shown ? "the alert never showed" : "the alert stayed on screen");
        return false;
    }

    // A click at (x, y) of the dialog's client area, in toolkit units, `scale` pixels each.
    static bool ClickDialog(int x, int y, const VirtualDisplay& screen, int scale = 1) {
        const auto [left, top] = DialogOrigin(screen.Capture());
        return XDo("mousemove --sync " + std::to_string(left + x * scale) + " " +
                       std::to_string(top + y * scale) + " click 1",
                   screen);
    }
    static bool ClickDialog(int x, int y) { return ClickDialog(x, y, *xserver); }

    static bool XDo(const std::string& args) { return XDo(args, *xserver); }
    static bool XDo(const std::string& args, const VirtualDisplay& screen) {
        const std::string command = "DISPLAY=" + screen.Name() + " timeout 20 xdotool " + args;
        return std::system(command.c_str()) == 0;
    }

    void TearDown() override {
        if (xserver) {
            AwaitDialogGone(*xserver);
        }
    }

    static inline std::unique_ptr<VirtualDisplay> xserver;
    static inline std::unique_ptr<WaylandCompositor> compositor;
    static inline std::string startError;
};

const json kTwoTitles =
    json::array({{{"id", "a1000000-0000-4000-8000-000000000002"}, {"name", "Title Card"}},
                 {{"id", "a1000000-0000-4000-8000-000000000003"}, {"name", "Credits Roll"}}});

// The trailer's rows with "Main Titles" opened: it, "Title Card", "Credits Roll", "Opening
// Shot", "Effects", "Final Logo".
constexpr int kTrailerOpenedLastRow = 5;

// Escape cancels, with or without a host's toplevel handle: weston offers no xdg-foreign
// importer, and the dialog opens without an owner as it would with none given.
TEST_F(WaylandWindowTest, EscapeCancelsTheDialog) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--no-settings"},
          std::vector<std::string>{"--no-settings", "--parent-wayland", "some-host-handle"}}) {
        SCOPED_TRACE(args.back());
        const auto run = RunWithPerson([] { XDo("key Escape"); }, args);
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run.Single("result")["value"], false) << run.stdoutText;
        EXPECT_EQ(run.lines.back()["event"], "exit");
        AwaitDialogGone(*xserver);
    }
}

// The keyboard alone, as on X11: the browser has the focus on open; the trailer, Tab past the
// search field to the source tree, its two titles, Return.
TEST_F(WaylandWindowTest, TheKeyboardAloneImports) {
    const auto run = RunWithPerson([] {
        for (const char* keys : {"Down", "Right", "Down Down Down Down Down"}) {
            EXPECT_TRUE(XDo(std::string("key --delay 30 ") + keys)) << keys;
        }
        EXPECT_TRUE(AwaitSourceRows());
        EXPECT_TRUE(XDo("key --delay 30 Tab Tab Down Right"));
        // "Main Titles" opened: its two titles are listed on a worker.
        EXPECT_TRUE(AwaitSourceRow(kTrailerOpenedLastRow));
        EXPECT_TRUE(XDo("key --delay 30 Down"));
        // Shift held across the key: weston's x11 seat takes a modifier from the X server's
        // state, which a press and release at once can outrun.
        EXPECT_TRUE(XDo("keydown shift sleep 0.2 key Down sleep 0.2 keyup shift"));
        XDo("key Return");
    });
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Single("result")["value"], true) << run.stdoutText;
    EXPECT_EQ(run.Single("result")["sources"], kTwoTitles) << run.stdoutText;
}

// Wayland tells a client nothing of where its window is: the size is saved, and the place a
// person gave the dialog on X11 stays for the next X11 run instead of turning into 0,0.
TEST_F(WaylandWindowTest, TheSavedPlaceOutlivesAWaylandRun) {
    ScratchFolder folder;
    const std::filesystem::path settings = folder / "settings.plist";
    std::ofstream(settings) << R"(<?xml version='1.0'?>
<prop.map version='4'><prop.list><prop.pair><key>OrvaneLink_ImportCompDlog_SzPos</key>
<prop.list>
<prop.pair><key>height</key><int type='signed' size='32'>500</int></prop.pair>
<prop.pair><key>left</key><int type='signed' size='32'>410</int></prop.pair>
<prop.pair><key>top</key><int type='signed' size='32'>260</int></prop.pair>
<prop.pair><key>width</key><int type='signed' size='32'>700</int></prop.pair>
</prop.list></prop.pair></prop.list></prop.map>
)";
    const auto run = RunWithPerson([] { XDo("key Escape"); }, {"--settings", settings.string()});
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    std::ifstream in(settings);
    std::stringstream text;
    text << in.rdbuf();
    const std::string saved = std::regex_replace(text.str(), std::regex("\\s+"), "");
    for (const auto& [key, value] :
         {std::pair{"left", 410}, {"top", 260}, {"width", 700}, {"height", 500}}) {
        EXPECT_NE(saved.find(std::string("<key>") + key + "</key><inttype='signed'size='32'>" +
                             std::to_string(value) + "</int>"),
                  std::string::npos)
            << key << " in " << text.str();
    }
}

// A file that does not open alerts over the dialog; the alert goes with Return, and the dialog
// lives on: a click on it and its keys still work (once a second window had closed, the next
// click used to end the process inside SDL), a second alert comes and goes the same way, and
// Escape then cancels.
TEST_F(WaylandWindowTest, AlertsComeAndGoAndTheDialogLivesOn) {
    ScratchFolder files;
    files.Write("A.kinemoproj", "not a project");
    std::filesystem::copy_file(Samples() / "Trailer.kinemoproj", files / "D.kinemoproj");
    const auto run = RunWithPerson(
        [] {
            EXPECT_TRUE(XDo("key Down"));  // to A, which opens once the key rests
            for (const char* next : {"key Down sleep 0.5 key Up", ""}) {
                ASSERT_TRUE(AwaitAlert(true));
                EXPECT_TRUE(XDo("key Return"));
                ASSERT_TRUE(AwaitAlert(false));
                // The browser's empty part: the click takes nothing but the keyboard.
                EXPECT_TRUE(ClickDialog(150, 300));
                if (*next != '\0') {
                    EXPECT_TRUE(XDo(next));  // on to D and back up to A: its alert again
                }
            }
            EXPECT_TRUE(XDo("key Escape"));
        },
        {"--no-settings"}, {}, files.Path());
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Events("alert").size(), 2u) << run.stdoutText;
    EXPECT_EQ(run.Single("result")["value"], false) << run.stdoutText;
    EXPECT_EQ(run.lines.back()["event"], "exit");
}

// At an output scale of 2 the dialog has its logical size (twice its pixels at scale 1) and is
// drawn at the buffer's scale: text edges fall within a pixel pair, which a frame of one pixel
// a point scaled up by the compositor never shows. `--scale 2` there is the same as the
// default, not twice as big; the pointer lands where it points (Cancel clicked cancels).
TEST_F(WaylandWindowTest, AtOutputScaleTwoTheDialogIsSharpAtItsLogicalSize) {
    std::array<int, 4> atOne{};
    {
        const auto run = RunWithPerson([&] {
            atOne = DialogBounds(xserver->Capture());
            XDo("key Escape");
        });
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    }
    VirtualDisplay screen(2000, 1400);
    const auto doubled = WaylandCompositor::NestedWeston(screen.Name(), 2, 2000, 1400);
    for (const char* requested : {"", "2"}) {
        SCOPED_TRACE(std::string("--scale '") + requested + "'");
        std::array<int, 4> atTwo{};
        std::size_t unevenPairs = 0;
        std::vector<std::string> args = {"--no-settings"};
        if (*requested != '\0') {
            args.insert(args.end(), {"--scale", requested});
        }
        const auto run = RunOn(
            screen, *doubled,
            [&] {
                const testsupport::ScreenPixels shot = screen.Capture();
                atTwo = DialogBounds(shot);
                // Pixel pairs (two across, aligned to the dialog's edge) that differ, over the
                // dialog's labels and lists.
                for (int y = atTwo[1]; y < atTwo[3]; ++y) {
                    for (int x = atTwo[0]; x + 1 < atTwo[2]; x += 2) {
                        unevenPairs += shot.At(x, y) != shot.At(x + 1, y) ? 1 : 0;
                    }
                }
                // Cancel, at (528, 435) in the dialog's units.
                EXPECT_TRUE(ClickDialog(528, 435, screen, 2));
            },
            args);
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run.Single("result")["value"], false) << run.stdoutText;
        for (const int side : {0, 1}) {
            const int sizeAtOne = atOne[side + 2] - atOne[side];
            const int sizeAtTwo = atTwo[side + 2] - atTwo[side];
            EXPECT_NEAR(sizeAtTwo, 2 * sizeAtOne, 4) << (side == 0 ? "width" : "height");
        }
        EXPECT_GT(unevenPairs, 1000u);
        AwaitDialogGone(screen);
    }
}

// With DISPLAY set as well, nothing opens an X connection (reading Xft.dpi, the X error
// handler's setup, the accessibility bridge): on a Wayland session that would start XWayland
// for nothing. The display listening there catches an X client, as xprop shows first.
TEST_F(WaylandWindowTest, AWaylandSessionWithDisplaySetOpensNoXConnection) {
    ListeningXDisplay x;
    ASSERT_NE(std::system(("DISPLAY=" + x.Name() + " xprop -root >/dev/null 2>&1").c_str()), 0);
    ASSERT_EQ(x.Connections(), 1) << "the listening display missed an X client";
    const auto run =
        RunWithPerson([] { XDo("key Escape"); }, {"--no-settings"}, {{"DISPLAY", x.Name()}});
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Single("result")["value"], false) << run.stdoutText;
    EXPECT_EQ(x.Connections(), 1) << "the host connected to the X display " << x.Name();
}

// A name too long for its row shows whole in a tooltip when the pointer rests on it: a surface
// of its own below the pointer, which runs on past the dialog's right edge, and goes when the
// pointer leaves the row.
TEST_F(WaylandWindowTest, ATooltipReachesPastTheDialogsEdgeAndGoesWithThePointer) {
    ScratchFolder files;
    std::filesystem::copy_file(Samples() / "Trailer.kinemoproj",
                               files /
                                   "A very long project name that no list is wide enough to "
                                   "show whole, edit v3 final version 12.kinemoproj");
    constexpr std::uint32_t kTooltipBackground = 0xFFFBE0;  // the light theme's
    std::array<int, 4> dialog{};
    std::array<int, 4> tip{};  // the tooltip's background's bounds, as the dialog's
    bool wentAway = false;
    const auto run = RunWithPerson(
        [&] {
            const auto [left, top] = DialogOrigin(xserver->Capture());
            // The project file's row, the second of the browser; moved onto in two steps, so
            // the pointer comes to rest there.
            const auto moveTo = [&](int x, int y) {
                return XDo("mousemove --sync " + std::to_string(left + x) + " " +
                           std::to_string(top + y));
            };
            EXPECT_TRUE(moveTo(120, 100) && moveTo(121, 101));
            testsupport::ScreenPixels shot;
            const bool shown = testsupport::AwaitCondition(
                [&] {
                    shot = xserver->Capture();
                    return CountPixels(shot, kTooltipBackground) > 500;
                },
                std::chrono::seconds(20));
            ASSERT_TRUE(shown) << "no tooltip came";
            xserver->WriteScreenshot(std::filesystem::path(::testing::TempDir()) /
                                     "wayland-tooltip.png");
            dialog = DialogBounds(shot);
            tip = {shot.width, shot.height, 0, 0};
            for (int y = 0; y < shot.height; ++y) {
                for (int x = 0; x < shot.width; ++x) {
                    if (shot.At(x, y) == kTooltipBackground) {
                        tip = {std::min(tip[0], x), std::min(tip[1], y), std::max(tip[2], x + 1),
                               std::max(tip[3], y + 1)};
                    }
                }
            }
            EXPECT_TRUE(moveTo(120, 300));
            wentAway = testsupport::AwaitCondition(
                [&] { return CountPixels(xserver->Capture(), kTooltipBackground) == 0; },
                std::chrono::seconds(20));
            XDo("key Escape");
        },
        {"--no-settings", "--theme", "light"}, {}, files.Path());
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_GT(tip[2], dialog[2] + 50) << "the name runs on past the dialog's right edge";
    EXPECT_GT(tip[1], dialog[1] + 101) << "below the pointer";
    EXPECT_LT(tip[0], dialog[0] + 121 + 20) << "beside the pointer";
    EXPECT_TRUE(wentAway) << "the tooltip stayed after the pointer left the row";
}

// SDL_VIDEODRIVER stands over the session: x11 puts the dialog on the X display even with a
// compositor named, and without it the same environment gives the compositor the dialog.
// Disabled for now: without a window manager, xdotool's focus of the X window found at times
// fails (BadWindow), the Escape never comes and the host waits for its timeout.
TEST_F(WaylandWindowTest, DISABLED_TheNamedVideoDriverStandsOverTheSession) {
    const std::string findOnX = "DISPLAY=" + xserver->Name() +
                                " timeout 20 xdotool search --sync --onlyvisible --name "
                                "'Import Tessel Source' >/dev/null 2>&1";
    bool onX = false;
    std::jthread person([&] {
        onX = std::system(findOnX.c_str()) == 0;
        XDo("search --onlyvisible --name 'Import Tessel Source' windowfocus --sync key Escape");
    });
    std::map<std::string, std::string> env = compositor->ClientEnvironment();
    env["DISPLAY"] = xserver->Name();
    env["SDL_VIDEODRIVER"] = "x11";
    std::vector<std::string> args = {"--no-settings", "--backend", "window", "import"};
    HostRun run = RunHost(args, {}, env);
    person.join();
    EXPECT_TRUE(onX) << "the dialog never showed as an X window";
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;

    // Both displays named, no driver: the session is Wayland's and the X display sees no
    // window of the dialog's.
    bool alsoOnX = true;
    run = RunWithPerson(
        [&] {
            alsoOnX = std::system(("DISPLAY=" + xserver->Name() +
                                   " xdotool search --name 'Import Tessel Source' >/dev/null 2>&1")
                                      .c_str()) == 0;
            XDo("key Escape");
        },
        {"--no-settings"}, {{"DISPLAY", xserver->Name()}});
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_FALSE(alsoOnX) << "the dialog opened on the X display of a Wayland session";
}

// A host toplevel's handle cannot be empty: a usage error, as a missing value is.
TEST(NoDisplayTest, AnEmptyWaylandParentHandleIsAUsageError) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--parent-wayland", "", "import"},
          std::vector<std::string>{"--parent-wayland"}}) {
        const auto run = RunHost(args, {}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
        EXPECT_EQ(run.exitCode, 2) << args.size() << run.stderrText;
        EXPECT_NE(run.stderrText.find("usage"), std::string::npos) << run.stderrText;
    }
}

// With no display at all a window run cannot start: it fails at once with its exit line.
TEST(NoDisplayTest, AWindowRunWithoutAnyDisplayFailsWithItsExitLine) {
    const auto run = RunHost({"--no-settings", "--backend", "window", "import"}, {},
                             {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}});
    EXPECT_EQ(run.exitCode, 1) << run.stderrText;
    ASSERT_FALSE(run.lines.empty()) << run.stderrText;
    EXPECT_EQ(run.lines.back()["event"], "exit");
    EXPECT_NE(run.stderrText.find("cannot open the display"), std::string::npos) << run.stderrText;
    EXPECT_EQ(run.stderrText.find("usage"), std::string::npos) << run.stderrText;
}

}  // namespace
