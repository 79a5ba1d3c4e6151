// tessel-host import natively on a Wayland compositor: weston, its x11 backend showing its
// output in a virtual X display, which gives it a seat that xdotool drives and a screen the
// test reads back. The host gets WAYLAND_DISPLAY and no DISPLAY, as on a Wayland-only session.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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
#include "support/VirtualDisplay.h"

namespace {

using nlohmann::json;
using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::Samples;
using tesselhost::testing::ScratchFolder;
using testsupport::VirtualDisplay;

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The dialog's background colour: a screen without the dialog has next to none of it.
constexpr std::uint32_t kDialogBackground = 0xECECEC;
constexpr std::size_t kDialogBackgroundPixels = 40000;

std::size_t CountPixels(const testsupport::ScreenPixels& screen, std::uint32_t colour) {
    std::size_t count = 0;
    for (const std::uint32_t pixel : screen.pixels) {
        count += pixel == colour ? 1 : 0;
    }
    return count;
}

// weston with its x11 backend on `display`, its socket in a runtime folder of its own. It dies
// with the test process.
class Compositor {
public:
    explicit Compositor(const std::string& display) {
        runtime =
            std::filesystem::temp_directory_path() / ("tessel-wayland-" + std::to_string(getpid()));
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        const pid_t parent = getpid();
        process = fork();
        if (process == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) {
                _exit(127);
            }
            setenv("DISPLAY", display.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            const std::string log = (runtime / "weston.log").string();
            execlp("weston", "weston", "--backend=x11-backend.so", "--socket=tessel-0",
                   "--width=1200", "--height=850", "--idle-time=0", ("--log=" + log).c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        if (process < 0) {
            throw std::runtime_error("cannot start weston");
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(runtime / "tessel-0.lock") ||
               !std::filesystem::exists(runtime / "tessel-0")) {
            if (std::chrono::steady_clock::now() > deadline || waitpid(process, nullptr, WNOHANG)) {
                throw std::runtime_error("weston did not come up: see " +
                                         (runtime / "weston.log").string());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~Compositor() {
        kill(process, SIGTERM);
        waitpid(process, nullptr, 0);
        std::filesystem::remove_all(runtime);
    }
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // The environment of a client of this compositor and of no X display.
    std::map<std::string, std::string> ClientEnvironment() const {
        return {{"XDG_RUNTIME_DIR", runtime.string()},
                {"WAYLAND_DISPLAY", "tessel-0"},
                {"DISPLAY", ""},
                {"SDL_VIDEODRIVER", ""}};
    }

private:
    pid_t process = -1;
    std::filesystem::path runtime;
};

class WaylandWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!OnPath("weston")) {
            return;
        }
        try {
            xserver = std::make_unique<VirtualDisplay>(1200, 850);
            compositor = std::make_unique<Compositor>(xserver->Name());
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
                                 const std::map<std::string, std::string>& extraEnv = {}) {
        std::jthread actor([&] {
            if (AwaitDialogShown()) {
                // The compositor's output window takes the X keyboard under the pointer; the
                // compositor gives its keyboard to the dialog as it opens.
                XDo("mousemove 40 800");
                person();
            }
        });
        args.insert(args.end(), {"--root", Samples().string(), "--backend", "window", "import",
                                 "--form", "project"});
        std::map<std::string, std::string> env = compositor->ClientEnvironment();
        for (const auto& [name, value] : extraEnv) {
            env[name] = value;
        }
        HostRun run = RunHost(args, {}, env);
        actor.join();
        return run;
    }

    // Whether the dialog is drawn on the compositor's screen within 20 s.
    static bool AwaitDialogShown() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (CountPixels(xserver->Capture(), kDialogBackground) > kDialogBackgroundPixels) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "the dialog never showed on the compositor's screen";
        return false;
    }

    // Waits until the dialog is gone from the screen, so the next test starts on an empty one.
    static void AwaitDialogGone() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (CountPixels(xserver->Capture(), kDialogBackground) > kDialogBackgroundPixels) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the dialog stayed on screen";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Where the dialog's client area starts on `screen`: the top left of its background (the
    // title bar above it is dark).
    static std::pair<int, int> DialogOrigin(const testsupport::ScreenPixels& screen) {
        int left = screen.width;
        int top = screen.height;
        for (int y = 0; y < screen.height; ++y) {
            for (int x = 0; x < screen.width; ++x) {
                if (screen.At(x, y) == kDialogBackground) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
            }
        }
        return {left, top};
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

    static bool XDo(const std::string& args) {
        const std::string command = "DISPLAY=" + xserver->Name() + " timeout 20 xdotool " + args;
        return std::system(command.c_str()) == 0;
    }

    void TearDown() override {
        if (xserver) {
            AwaitDialogGone();
        }
    }

    static inline std::unique_ptr<VirtualDisplay> xserver;
    static inline std::unique_ptr<Compositor> compositor;
    static inline std::string startError;
};

const json kTwoTitles =
    json::array({{{"id", "a1000000-0000-4000-8000-000000000002"}, {"name", "Title Card"}},
                 {{"id", "a1000000-0000-4000-8000-000000000003"}, {"name", "Credits Roll"}}});

// The trailer's rows with "Main Titles" opened: it, "Title Card", "Credits Roll", "Opening
// Shot", "Effects", "Final Logo".
constexpr int kTrailerOpenedLastRow = 5;

TEST_F(WaylandWindowTest, EscapeCancelsTheDialog) {
    const auto run = RunWithPerson([] { XDo("key Escape"); });
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Single("result")["value"], false) << run.stdoutText;
    EXPECT_EQ(run.lines.back()["event"], "exit");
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
