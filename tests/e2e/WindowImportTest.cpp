// tessel-host import in a real window on a virtual X display, used with real synthetic input:
// the mouse and keys come from xdotool, through the X server, as a person's would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "E2ESupport.h"
#include "HostProcess.h"

namespace {

using nlohmann::json;
using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::Samples;

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// An Xvfb server on a display number of its own choosing, for the whole suite.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd",   fd,          "-screen",
                                         "0",    "1920x1080x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            // The server dies with the test, however the test ends, and holds none of its
            // output pipes: a test runner waiting on them would otherwise wait for ever.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            close(fds[0]);
            execvp("Xvfb", argv.data());
            _exit(127);
        }
        close(fds[1]);
        char buffer[16] = {};
        std::string number;
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
            number.append(buffer, n);
            if (number.find('\n') != std::string::npos) {
                break;
            }
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) {
            number.pop_back();
        }
        if (!number.empty()) {
            display = ":" + number;
        }
    }
    ~VirtualDisplay() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

    std::string display;

private:
    pid_t pid = -1;
};

// Runs xdotool on the display; true when it succeeded.
bool XDo(const std::string& display, const std::string& args) {
    const std::string command = "DISPLAY=" + display + " timeout 20 xdotool " + args;
    return std::system(command.c_str()) == 0;
}

class WindowImportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (OnPath("Xvfb") && OnPath("xdotool")) {
            xserver = new VirtualDisplay;
        }
    }
    static void TearDownTestSuite() {
        delete xserver;
        xserver = nullptr;
    }
    void SetUp() override {
        if (xserver == nullptr || xserver->display.empty()) {
            GTEST_SKIP() << "needs Xvfb and xdotool";
        }
    }

    // Runs `tessel-host import` in a window while `person` acts on it with xdotool.
    HostRun RunWithPerson(const std::function<void(const std::string& window)>& person) {
        const std::string display = xserver->display;
        std::jthread actor([&] {
            std::string window = FindWindow(display);
            if (!window.empty()) {
                // A person looks before acting; the window has its first frame by then.
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                person(window);
            }
        });
        HostRun run = RunHost(
            {"--no-settings", "--root", Samples().string(), "--backend", "window", "import"}, {},
            {{"DISPLAY", display}});
        actor.join();
        return run;
    }

    static std::string FindWindow(const std::string& display) {
        const std::string command = "DISPLAY=" + display +
                                    " timeout 20 xdotool search --sync --onlyvisible --name "
                                    "'Import Tessel Source' 2>/dev/null | head -n 1";
        std::string id;
        if (FILE* out = popen(command.c_str(), "r")) {
            char buffer[64] = {};
            if (fgets(buffer, sizeof buffer, out) != nullptr) {
                id = buffer;
            }
            pclose(out);
        }
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) {
            id.pop_back();
        }
        return id;
    }

    static inline VirtualDisplay* xserver = nullptr;
};

// Where the controls of the import layout are, in window coordinates: the file browser's rows
// start at (15, 73), the source tree's at (320, 73), rows are 18 high, the twisty of a top
// row is its first 16 pixels, OK sits at (396, 426, 80, 19).
std::string At(int x, int y) {
    return "mousemove --sync --window WINDOW " + std::to_string(x) + " " + std::to_string(y);
}

// A person opens the samples folder, picks the trailer, opens "Main Titles" and Ctrl-clicks
// its two sources.
void PickTwoTitles(const std::string& display, const std::string& window) {
    auto act = [&](const std::string& what) {
        std::string command = what;
        for (auto at = command.find("WINDOW"); at != std::string::npos;
             at = command.find("WINDOW")) {
            command.replace(at, 6, window);
        }
        EXPECT_TRUE(XDo(display, command)) << command;
    };
    act(At(23, 82) + " click 1");               // the samples folder's twisty
    act(At(80, 73 + 5 * 18 + 9) + " click 1");  // Trailer.kinemoproj, the fifth file
    act(At(328, 82) + " click 1");              // the twisty of "Main Titles"
    act("keydown ctrl");
    act(At(400, 73 + 18 + 9) + " click 1");      // Title Card
    act(At(400, 73 + 2 * 18 + 9) + " click 1");  // Credits Roll
    act("keyup ctrl");
}

const json kTwoTitles =
    json::array({{{"id", "a1000000-0000-4000-8000-000000000002"}, {"name", "Title Card"}},
                 {{"id", "a1000000-0000-4000-8000-000000000003"}, {"name", "Credits Roll"}}});

TEST_F(WindowImportTest, ClickingOkImportsTheChosenSources) {
    const std::string display = xserver->display;
    const auto run = RunWithPerson([&](const std::string& window) {
        PickTwoTitles(display, window);
        // The window closes under this click: what xdotool says afterwards does not matter.
        XDo(display, "mousemove --sync --window " + window + " 436 435 click 1");
    });
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Single("import")["sources"], kTwoTitles) << run.stdoutText;
    EXPECT_EQ(run.lines.back()["open_projects"], 0);
}

TEST_F(WindowImportTest, ReturnIsOkAndEscapeIsCancel) {
    const std::string display = xserver->display;
    auto run = RunWithPerson([&](const std::string& window) {
        PickTwoTitles(display, window);
        XDo(display, "key --clearmodifiers Return");
    });
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Single("import")["sources"], kTwoTitles) << run.stdoutText;

    run = RunWithPerson([&](const std::string& window) {
        PickTwoTitles(display, window);
        XDo(display, "key --clearmodifiers Escape");
    });
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(run.Events("import").empty()) << run.stdoutText;
    EXPECT_EQ(run.lines.back()["open_projects"], 0);
}

// The keyboard alone: Tab into the file browser, open the folder and go down to the trailer,
// Tab past Cancel (OK is still disabled) on to the source tree, open "Main Titles", extend the
// selection over its two sources and press Return.
TEST_F(WindowImportTest, TheKeyboardAloneImports) {
    const std::string display = xserver->display;
    const auto run = RunWithPerson([&](const std::string&) {
        // The dialog has the keyboard as it opens: no click first.
        for (const char* keys : {"Tab", "Down", "Right", "Down Down Down Down Down", "Tab Tab",
                                 "Down", "Right", "Down", "shift+Down"}) {
            EXPECT_TRUE(XDo(display, std::string("key --delay 30 ") + keys)) << keys;
        }
        XDo(display, "key Return");
    });
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Single("import")["sources"], kTwoTitles) << run.stdoutText;
    EXPECT_EQ(run.lines.back()["open_projects"], 0);
}

}  // namespace
