// tessel-host's dialogs in real windows under a real window manager (openbox) on a virtual X
// display: what a person sees of the window's place, size and alert windows, read back from the
// X server with xwininfo and xprop, and acted on with xdotool.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>

#include "E2ESupport.h"
#include "HostProcess.h"
#include "moxcore/filesupport/File.h"
#include "moxcore/proplist/PropListXML.h"
#include "moxcore/proplist/Rect32.h"
#include "support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using moxcore::geom::Rect32;
using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::Samples;
using testsupport::VirtualDisplay;

constexpr const char* kGeometryKey = "OrvaneLink_ImportCompDlog_SzPos";
constexpr auto kPatience = std::chrono::seconds(20);

// Everything `command` prints on stdout.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* out = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, out) != nullptr) {
            text += buffer;
        }
        pclose(out);
    }
    return text;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// Waits for `condition`, checking it every 20 ms; false when it never held within kPatience.
bool AwaitCondition(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// openbox on the display for the object's lifetime; it dies with the test process.
class WindowManager {
public:
    explicit WindowManager(const std::string& display)
        : display(display),
          logFile(fs::path(::testing::TempDir()) /
                  ("openbox-" + std::to_string(getpid()) + ".log")) {
        // openbox now and then exits with status 1 as it starts, saying nothing, while other
        // X servers and window managers start on the machine; it comes up when started again.
        // A start that ends so is tried again, a few times, each start's end reported if none
        // comes up.
        constexpr int kStarts = 3;
        std::string ends;
        for (int start = 1; start <= kStarts; ++start) {
            Start();
            bool announced = false;
            int status = 0;
            bool ended = false;
            // Running once it has announced itself on the root window.
            AwaitCondition([&] {
                announced = Output("DISPLAY=" + display +
                                   " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
                                .find("window id") != std::string::npos;
                ended = !announced && waitpid(process, &status, WNOHANG) == process;
                return announced || ended;
            });
            if (announced) {
                return;
            }
            std::string state =
                "is still running after " + std::to_string(kPatience.count()) + " s";
            if (ended) {
                process = -1;
                state = WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status))
                        : WIFSIGNALED(status)
                            ? "was killed by signal " + std::to_string(WTERMSIG(status))
                            : "ended";
            }
            Stop();
            std::ifstream said(logFile);
            ends += "start " + std::to_string(start) + ": it " + state + "; its output:\n" +
                    std::string((std::istreambuf_iterator<char>(said)), {});
            if (!ended) {
                break;  // not a start that ended: a second would wait as long again
            }
            std::cerr << "openbox " << state << " as it started on " << display
                      << "; starting it again" << std::endl;
        }
        throw std::runtime_error("openbox did not come up on " + display +
                                 " (install the openbox and x11-utils packages):\n" + ends +
                                 "the root window's properties:\n" +
                                 Output("DISPLAY=" + display + " xprop -root 2>&1"));
    }
    ~WindowManager() { Stop(); }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

private:
    void Start() {
        process = fork();
        if (process == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            setenv("DISPLAY", display.c_str(), 1);
            std::freopen("/dev/null", "w", stdout);
            // What it says goes to a file, for a start that fails to say why.
            std::freopen(logFile.c_str(), "w", stderr);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (process < 0) {
            throw std::runtime_error("cannot start openbox");
        }
    }
    void Stop() {
        if (process > 0) {
            kill(process, SIGTERM);
            waitpid(process, nullptr, 0);
            process = -1;
        }
    }

    std::string display;
    fs::path logFile;
    pid_t process = -1;
};

class WindowManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            xserver = std::make_unique<VirtualDisplay>();
            windowManager = std::make_unique<WindowManager>(xserver->Name());
        } catch (const std::runtime_error& error) {
            startError = error.what();
        }
    }
    static void TearDownTestSuite() {
        windowManager.reset();
        xserver.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(xserver && windowManager) << startError;
        settingsFile =
            fs::path(::testing::TempDir()) / ("wm-settings-" + std::to_string(getpid()) + ".plist");
        fs::remove(settingsFile);
    }
    void TearDown() override { fs::remove(settingsFile); }

    std::string X(const std::string& command) const {
        return "DISPLAY=" + xserver->Name() + " timeout 20 " + command;
    }
    bool XDo(const std::string& args) const {
        return std::system(X("xdotool " + args).c_str()) == 0;
    }

    // What the display shows now, for a failure to say why: the window tree and the path of a
    // screenshot left in the test's temporary folder.
    std::string Evidence() const {
        const fs::path shot =
            fs::path(::testing::TempDir()) /
            ("wm-" + std::to_string(getpid()) + "-" + std::to_string(++screenshots) + ".png");
        std::string saved;
        try {
            xserver->WriteScreenshot(shot);
            saved = shot.string();
        } catch (const std::exception& error) {
            saved = std::string("none (") + error.what() + ")";
        }
        return "\nscreenshot: " + saved +
               "\nkeyboard focus: " + Trimmed(Output(X("xdotool getwindowfocus 2>&1"))) +
               "\nwindows:\n" + Output(X("xwininfo -root -tree 2>&1"));
    }

    // The first visible window named `title`, once it shows and has the keyboard.
    std::string AwaitWindow(const std::string& title) const {
        std::string window;
        // Searched for again and again rather than with xdotool's own --sync, so that the wait
        // has the one deadline of every other and a window that shows late is still found.
        AwaitCondition([&] {
            window = Trimmed(Output(
                X("xdotool search --onlyvisible --name '" + title + "' 2>/dev/null | head -n 1")));
            return !window.empty();
        });
        if (window.empty()) {
            ADD_FAILURE() << "no window named " << title << Evidence();
            return window;
        }
        if (!AwaitCondition([&] {
                return Trimmed(Output(X("xdotool getwindowfocus 2>/dev/null"))) == window;
            })) {
            ADD_FAILURE() << title << " never got the keyboard focus" << Evidence();
        }
        return window;
    }

    bool IsShowing(const std::string& title) const {
        return !Trimmed(
                    Output(X("xdotool search --onlyvisible --name '" + title + "' 2>/dev/null")))
                    .empty();
    }

    // The client area of `window` on the screen: where the dialog's own pixels are, whatever
    // frame the window manager put around them.
    Rect32 ClientRect(const std::string& window) const {
        const std::string info = Output(X("xwininfo -id " + window + " 2>/dev/null"));
        const auto field = [&](const char* name) {
            std::smatch match;
            const std::regex pattern(std::string(name) + ":\\s*(-?\\d+)");
            return std::regex_search(info, match, pattern) ? std::stoi(match[1]) : -99999;
        };
        return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                field("Height")};
    }

    // The client rectangle once it has stayed the same for a few looks: the window manager
    // has finished placing it.
    Rect32 SettledClientRect(const std::string& window) const {
        Rect32 last = ClientRect(window);
        int same = 0;
        AwaitCondition([&] {
            const Rect32 now = ClientRect(window);
            same = now == last ? same + 1 : 0;
            last = now;
            return same >= 25;
        });
        return last;
    }

    // Runs the host's import in a window while `person` acts on it.
    HostRun RunImport(const std::vector<std::string>& settingsArgs,
                      const std::function<void(const std::string& window)>& person,
                      const std::map<std::string, std::string>& environment = {}) {
        // The last run's window may linger a moment after its process ended: wait until the
        // server has let it go, so that only this run's window is found.
        EXPECT_TRUE(AwaitCondition([&] { return !IsShowing("Import Tessel Source"); }));
        std::map<std::string, std::string> env = environment;
        env["DISPLAY"] = xserver->Name();
        std::jthread actor([&] {
            const std::string window = AwaitWindow("Import Tessel Source");
            if (!window.empty()) {
                person(window);
            }
        });
        std::vector<std::string> args = settingsArgs;
        for (const char* arg : {"--root", "", "--backend", "window", "import"}) {
            args.emplace_back(arg);
        }
        args[args.size() - 4] = Samples().string();
        HostRun run = RunHost(args, {}, env);
        actor.join();
        if (HasFailure()) {
            // What the host said while the person acted on it.
            std::cerr << "tessel-host exited with " << run.exitCode << "; its stdout:\n"
                      << run.stdoutText << "its stderr:\n"
                      << run.stderrText << std::endl;
        }
        return run;
    }

    Rect32 SavedRect() const {
        const moxcore::proplist::PropList settings =
            moxcore::proplist::ReadPropListFile(moxcore::filesupport::File(settingsFile));
        return moxcore::proplist::ReadRect32(kGeometryKey, settings);
    }

    static inline std::unique_ptr<VirtualDisplay> xserver;
    static inline std::unique_ptr<WindowManager> windowManager;
    static inline std::string startError;
    fs::path settingsFile;
    mutable int screenshots = 0;
};

// A window manager puts its frame around the window; the rectangle saved and restored is the
// client area's, so run after run the dialog opens exactly where it was.
TEST_F(WindowManagerTest, FiveRunsWithOneSettingsFileLeaveTheWindowWhereItWas) {
    std::vector<Rect32> shown;
    for (int run = 0; run < 5; ++run) {
        const HostRun result =
            RunImport({"--settings", settingsFile.string()}, [&](const std::string& window) {
                shown.push_back(SettledClientRect(window));
                EXPECT_TRUE(XDo("key Escape"));
            });
        ASSERT_EQ(result.exitCode, 0) << result.stderrText;
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(run + 1));
        SCOPED_TRACE("run " + std::to_string(run + 1));
        // The first placement of the layout, the client area at (30, 30), and the same after.
        EXPECT_EQ(shown.back(), (Rect32{30, 30, 595, 452}));
        EXPECT_EQ(SavedRect(), (Rect32{30, 30, 595, 452}));
    }
}

TEST_F(WindowManagerTest, ASavedRectangleComesBackExactlyFrameOrNoFrame) {
    // A person's earlier session left the window moved and resized.
    const fs::path script = settingsFile.string() + ".script";
    std::ofstream(script) << "resize 700 500\nmove 300 200\ncancel\n";
    const HostRun headless = RunHost({"--settings", settingsFile.string(), "--root",
                                      Samples().string(), "--script", script.string(), "import"});
    fs::remove(script);
    ASSERT_EQ(headless.exitCode, 0) << headless.stderrText;
    ASSERT_EQ(SavedRect(), (Rect32{300, 200, 700, 500}));
    for (int run = 0; run < 3; ++run) {
        Rect32 client{};
        RunImport({"--settings", settingsFile.string()}, [&](const std::string& window) {
            client = SettledClientRect(window);
            EXPECT_TRUE(XDo("key Escape"));
        });
        EXPECT_EQ(client, (Rect32{300, 200, 700, 500})) << "run " << run + 1;
        EXPECT_EQ(SavedRect(), (Rect32{300, 200, 700, 500})) << "run " << run + 1;
    }
}

TEST_F(WindowManagerTest, ResizingBelowTheMinimumStopsAtIt) {
    Rect32 small{};
    Rect32 large{};
    RunImport({"--no-settings"}, [&](const std::string& window) {
        EXPECT_TRUE(XDo("windowsize " + window + " 200 150"));
        AwaitCondition([&] { return ClientRect(window).width != 595; });
        small = SettledClientRect(window);
        // Above the minimum the window takes the size asked for.
        EXPECT_TRUE(XDo("windowsize " + window + " 640 480"));
        AwaitCondition([&] { return ClientRect(window).width == 640; });
        large = SettledClientRect(window);
        EXPECT_TRUE(XDo("key Escape"));
    });
    EXPECT_EQ(small.width, 375);
    EXPECT_EQ(small.height, 200);
    EXPECT_EQ(large.width, 640);
    EXPECT_EQ(large.height, 480);
}

// A link error while the dialog runs shows the alert: a dialog window to the window manager,
// transient for the import dialog's window and centred over it, closed with Return.
TEST_F(WindowManagerTest, TheAlertIsADialogWindowOverTheDialogThatRaisedIt) {
    std::string dialogWindow;
    std::string type;
    std::string transientFor;
    std::string actions;
    std::string state;
    std::string motif;
    Rect32 dialogRect{};
    Rect32 alertRect{};
    bool alertClosed = false;
    const HostRun run = RunImport(
        {"--no-settings"},
        [&](const std::string& window) {
            dialogWindow = window;
            dialogRect = SettledClientRect(window);
            // Pick the trailer in the samples folder (open from the start): its
            // project fails to open. The folder is read on a worker: a person
            // clicks its row once it shows (its name drawn over the background).
            const int trailerTop = 73 + 5 * 18;
            if (!AwaitCondition([&] {
                    return xserver->Capture().CountColours(
                               dialogRect.left + 40, dialogRect.top + trailerTop, 160, 18) >= 2;
                })) {
                ADD_FAILURE() << "the trailer's row never showed" << Evidence();
                return;
            }
            XDo("mousemove --sync --window " + window + " 80 " + std::to_string(trailerTop + 9) +
                " click 1");
            const std::string alert = AwaitWindow("Tessel Error");
            if (alert.empty()) {
                return;
            }
            alertRect = SettledClientRect(alert);
            type = Output(X("xprop -id " + alert + " _NET_WM_WINDOW_TYPE"));
            transientFor = Output(X("xprop -id " + alert + " WM_TRANSIENT_FOR"));
            actions = Output(X("xprop -id " + alert + " _NET_WM_ALLOWED_ACTIONS"));
            state = Output(X("xprop -id " + alert + " _NET_WM_STATE"));
            motif = Output(X("xprop -id " + alert + " _MOTIF_WM_HINTS"));
            EXPECT_TRUE(XDo("key Return"));
            alertClosed = AwaitCondition([&] { return !IsShowing("Tessel Error"); });
            AwaitWindow("Import Tessel Source");
            XDo("key Escape");
        },
        {{"TESSEL_FAULTS", "Server.OpenProject@1=5"}});
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_NE(type.find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << type;
    // xprop prints the window id in hex.
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(dialogWindow.empty() ? "0" : dialogWindow));
    EXPECT_NE(transientFor.find(hex), std::string::npos) << transientFor << " vs " << hex;
    EXPECT_NE(state.find("_NET_WM_STATE_MODAL"), std::string::npos) << state;
    // The functions offered: move and close only, no minimise (0x8) or maximise (0x10).
    // (openbox keeps its minimise button whatever a window asks, so the ask is read back.)
    EXPECT_NE(motif.find("= 0x1, 0x24"), std::string::npos) << motif;
    EXPECT_EQ(actions.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << actions;
    // Centred over the dialog, to a pixel.
    EXPECT_NEAR(alertRect.left + alertRect.width / 2, dialogRect.left + dialogRect.width / 2, 1);
    EXPECT_NEAR(alertRect.top + alertRect.height / 2, dialogRect.top + dialogRect.height / 2, 1);
    EXPECT_TRUE(alertClosed) << "Return did not close the alert";
    EXPECT_EQ(run.Events("alert").size(), 1u);
}

// At display scale 2 the window is twice the dialog's logical size and where it is, and a click
// lands on the control under it: the person's pixels are turned back into the layout's.
TEST_F(WindowManagerTest, AtScale2TheWindowIsTwiceTheSizeAndClicksLandOnTheirControls) {
    Rect32 client{};
    const HostRun run =
        RunImport({"--no-settings", "--scale", "2"}, [&](const std::string& window) {
            client = SettledClientRect(window);
            // Cancel's centre is (528, 435.5) in the layout.
            EXPECT_TRUE(XDo("mousemove --sync --window " + window + " 1056 871 click 1"));
        });
    EXPECT_EQ(client, (Rect32{60, 60, 1190, 904}));
    // The click cancelled the dialog (a click read as layout pixels would have hit nothing and
    // left it open until the run timed out).
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(run.Events("import").empty());
    EXPECT_EQ(run.Events("exit").size(), 1u);
}

// Without --scale or TESSEL_SCALE, the desktop's Xft.dpi setting gives the scale: 144 dpi is 1.5.
TEST_F(WindowManagerTest, TheDesktopsXftDpiGivesTheScale) {
    ASSERT_EQ(std::system(X("xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "
                            "'Xft.dpi:\t144\n'")
                              .c_str()),
              0);
    Rect32 client{};
    RunImport({"--no-settings"},
              [&](const std::string& window) {
                  client = SettledClientRect(window);
                  EXPECT_TRUE(XDo("key Escape"));
              },
              {{"TESSEL_SCALE", ""}});
    std::system(X("xprop -root -remove RESOURCE_MANAGER").c_str());
    EXPECT_EQ(client, (Rect32{45, 45, 893, 678}));
}

}  // namespace
