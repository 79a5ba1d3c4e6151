// tessel-host import in a real window on a virtual X display, used with real synthetic input:
// the mouse and keys come from xdotool, through the X server, as a person's would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "E2ESupport.h"
#include "HostProcess.h"
#include "support/VirtualDisplay.h"

namespace {

using nlohmann::json;
using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::Samples;
using testsupport::VirtualDisplay;

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs xdotool on the display; true when it succeeded.
bool XDo(const std::string& display, const std::string& args) {
    const std::string command = "DISPLAY=" + display + " timeout 20 xdotool " + args;
    return std::system(command.c_str()) == 0;
}

class WindowImportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            xserver = std::make_unique<VirtualDisplay>();
        } catch (const std::runtime_error& error) {
            startError = error.what();
        }
    }
    static void TearDownTestSuite() { xserver.reset(); }
    void SetUp() override {
        ASSERT_TRUE(xserver) << startError;
        ASSERT_TRUE(OnPath("xdotool")) << "xdotool is not on PATH: install the xdotool package";
    }

    // Runs `tessel-host import` in a window while `person` acts on it with xdotool.
    HostRun RunWithPerson(const std::function<void(const std::string& window)>& person,
                          const std::filesystem::path& root = Samples(),
                          const std::string& form = "callback",
                          const std::vector<std::string>& settings = {"--no-settings"}) {
        const std::string display = xserver->Name();
        std::jthread actor([&] {
            const std::string window = FindWindow(display);
            // A person acts once the dialog is drawn and has the keyboard, which it takes as
            // it opens.
            if (!window.empty() && AwaitFirstFrame(window) && AwaitFocus(display, window)) {
                person(window);
            }
        });
        std::vector<std::string> args = settings;
        args.insert(args.end(),
                    {"--root", root.string(), "--backend", "window", "import", "--form", form});
        HostRun run = RunHost(args, {}, {{"DISPLAY", display}});
        actor.join();
        if (HasFailure()) {
            // What the host said while the person acted on it.
            std::cerr << "tessel-host exited with " << run.exitCode << "; its stderr:\n"
                      << run.stderrText << std::endl;
        }
        return run;
    }

    // The first line `command` prints, without its line end.
    static std::string Output(const std::string& command) {
        std::string line;
        if (FILE* out = popen(command.c_str(), "r")) {
            char buffer[256] = {};
            if (fgets(buffer, sizeof buffer, out) != nullptr) {
                line = buffer;
            }
            pclose(out);
        }
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        return line;
    }

    // Waits up to 20 s until the host behind `window` has read the whole of `folder`, once the
    // browser shows its first rows: the browser reads a big folder on a worker, which holds the
    // folder open until its last entry is in, and the rows it has read by then are the rows the
    // scroll bar maps onto.
    static bool AwaitFolderRead(const std::string& window, const std::filesystem::path& folder) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const auto [x, y, width, height] = WindowGeometry(window);
        (void)width;
        (void)height;
        // The browser's second row, the folder's first file (rows from (15, 73), 18 high).
        while (xserver->Capture().CountColours(x + 40, y + 73 + 18, 160, 18) < 2) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the folder's first rows never showed";
                return false;
            }
        }
        const std::string pid = Output("DISPLAY=" + xserver->Name() + " xdotool getwindowpid " +
                                       window + " 2>/dev/null");
        const std::filesystem::path descriptors = "/proc/" + pid + "/fd";
        const std::filesystem::path open = std::filesystem::canonical(folder);
        const auto holdsFolder = [&] {
            std::error_code error;
            for (const auto& fd : std::filesystem::directory_iterator(descriptors, error)) {
                if (std::filesystem::read_symlink(fd.path(), error) == open) {
                    return true;
                }
            }
            return false;
        };
        while (holdsFolder()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the host never finished reading " << folder;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return !pid.empty();
    }

    // The window's left, top, width and height on the screen.
    static std::array<int, 4> WindowGeometry(const std::string& window) {
        // X=, Y=, WIDTH= and HEIGHT= lines, in screen pixels.
        std::map<std::string, int> geometry;
        std::istringstream lines(Output("DISPLAY=" + xserver->Name() +
                                        " xdotool getwindowgeometry --shell " + window +
                                        " 2>/dev/null | tr '\\n' ' '"));
        for (std::string entry; lines >> entry;) {
            const auto equals = entry.find('=');
            if (equals != std::string::npos) {
                geometry[entry.substr(0, equals)] = std::atoi(entry.c_str() + equals + 1);
            }
        }
        return {geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"]};
    }

    static std::string FindWindow(const std::string& display) {
        return Output("DISPLAY=" + display +
                      " timeout 20 xdotool search --sync --onlyvisible --name "
                      "'Import Tessel Source' 2>/dev/null | head -n 1");
    }

    // Whether the dialog's controls show on the screen within 20 s: until its first frame the
    // window is one colour.
    static bool AwaitFirstFrame(const std::string& window) {
        const auto [x, y, width, height] = WindowGeometry(window);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            // Background, text, frames and buttons: a drawn dialog has many colours.
            if (xserver->Capture().CountColours(x, y, width, height) > 4) {
                return true;
            }
        }
        ADD_FAILURE() << "the dialog's window never showed its first frame";
        return false;
    }

    // Whether `window` gets the keyboard focus within 20 s.
    static bool AwaitFocus(const std::string& display, const std::string& window) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Output("DISPLAY=" + display + " xdotool getwindowfocus 2>/dev/null") == window) {
                return true;
            }
        }
        ADD_FAILURE() << "the dialog's window never got the keyboard focus";
        return false;
    }

    // Whether, within 20 s, the source tree's pane of `window` shows what `shows` looks for in
    // its pixels (the pane: window x 320 to 580, y 74 to 416).
    static bool AwaitSourcePane(const std::string& window,
                                const std::function<bool(std::uint32_t pixel)>& counted,
                                std::size_t atLeast) {
        const auto [left, top, width, height] = WindowGeometry(window);
        (void)width;
        (void)height;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            const testsupport::ScreenPixels screen = xserver->Capture();
            std::size_t count = 0;
            for (int y = top + 74; y < top + 416 && y < screen.height; ++y) {
                for (int x = left + 320; x < left + 580 && x < screen.width; ++x) {
                    count += counted(screen.At(x, y));
                }
            }
            if (count >= atLeast) {
                return true;
            }
        }
        return false;
    }
    // A project walked to with the keys opens once the keys rest: a person waits for its rows
    // (their dark text) before going on to the tree.
    static bool AwaitSourceRows(const std::string& window) {
        return AwaitSourcePane(
            window, [](std::uint32_t pixel) { return pixel < 0x404040; }, 50);
    }
    // Whether the source tree shows its row `row` (0 the first) within 20 s: its name drawn in
    // the text colour. The rows come from a worker (a project's open, a container's listing),
    // and a person acting on them sees them first. While a project opens, its first row may be
    // the one that says so: wait for a later row.
    static bool AwaitSourceRow(const std::string& window, int row) {
        const auto [x, y, width, height] = WindowGeometry(window);
        (void)width;
        (void)height;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            const testsupport::ScreenPixels screen = xserver->Capture();
            int text = 0;
            for (int py = y + 73 + row * 18; py < y + 73 + (row + 1) * 18 && py < screen.height;
                 ++py) {
                for (int px = x + 340; px < x + 580 && px < screen.width; ++px) {
                    text += screen.At(px, py) < 0x404040;
                }
            }
            if (text > 10) {
                return true;
            }
        }
        ADD_FAILURE() << "the source tree never showed row " << row;
        return false;
    }
    // A person picks the trailer in the samples folder (the one root, open from the start),
    // opens "Main Titles" and Ctrl-clicks its two sources, each once its rows show.
    static void PickTwoTitles(const std::string& display, const std::string& window);
    // The search runs in the background: its matches show marked in yellow.
    static bool AwaitMarkedMatch(const std::string& window) {
        return AwaitSourcePane(
            window, [](std::uint32_t pixel) { return pixel == 0xFFE27A; }, 20);
    }

    static inline std::unique_ptr<VirtualDisplay> xserver;
    static inline std::string startError;
};

// Where the controls of the import layout are, in window coordinates: the file browser's rows
// start at (15, 73), the source tree's at (320, 73), rows are 18 high, the twisty of a top
// row is its first 16 pixels, OK sits at (396, 426, 80, 19).
std::string At(int x, int y) {
    return "mousemove --sync --window WINDOW " + std::to_string(x) + " " + std::to_string(y);
}

// The trailer's top rows: "Main Titles", "Opening Shot", "Effects" and "Final Logo"; opened,
// "Main Titles" shows "Title Card" and "Credits Roll" under it.
constexpr int kTrailerLastRow = 3;
constexpr int kTrailerOpenedLastRow = 5;

void WindowImportTest::PickTwoTitles(const std::string& display, const std::string& window) {
    auto act = [&](const std::string& what) {
        std::string command = what;
        for (auto at = command.find("WINDOW"); at != std::string::npos;
             at = command.find("WINDOW")) {
            command.replace(at, 6, window);
        }
        EXPECT_TRUE(XDo(display, command)) << command;
    };
    act(At(80, 73 + 5 * 18 + 9) + " click 1");  // Trailer.kinemoproj, the fifth file
    AwaitSourceRow(window, kTrailerLastRow);
    act(At(328, 82) + " click 1");  // the twisty of "Main Titles"
    AwaitSourceRow(window, kTrailerOpenedLastRow);
    act("keydown ctrl");
    act(At(400, 73 + 18 + 9) + " click 1");      // Title Card
    act(At(400, 73 + 2 * 18 + 9) + " click 1");  // Credits Roll
    act("keyup ctrl");
}

const json kTwoTitles =
    json::array({{{"id", "a1000000-0000-4000-8000-000000000002"}, {"name", "Title Card"}},
                 {{"id", "a1000000-0000-4000-8000-000000000003"}, {"name", "Credits Roll"}}});

TEST_F(WindowImportTest, ClickingOkImportsTheChosenSources) {
    const std::string display = xserver->Name();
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
    const std::string display = xserver->Name();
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

// The keyboard alone: the file browser has the focus as the dialog opens; open the folder and
// go down to the trailer, Tab on to the source tree, open "Main Titles", extend the selection
// over its two sources and press Return.
TEST_F(WindowImportTest, TheKeyboardAloneImports) {
    const std::string display = xserver->Name();
    const auto run = RunWithPerson([&](const std::string& window) {
        // The dialog has the keyboard as it opens: no click first.
        for (const char* keys : {"Down", "Right", "Down Down Down Down Down"}) {
            EXPECT_TRUE(XDo(display, std::string("key --delay 30 ") + keys)) << keys;
        }
        EXPECT_TRUE(AwaitSourceRows(window));
        EXPECT_TRUE(XDo(display, "key --delay 30 Tab Tab Down Right"));
        AwaitSourceRow(window, kTrailerOpenedLastRow);  // "Main Titles" listed on a worker
        for (const char* keys : {"Down", "shift+Down"}) {
            EXPECT_TRUE(XDo(display, std::string("key --delay 30 ") + keys)) << keys;
        }
        XDo(display, "key Return");
    });
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Single("import")["sources"], kTwoTitles) << run.stdoutText;
    EXPECT_EQ(run.lines.back()["open_projects"], 0);
}

// Tab order from open: browser, search field, source tree, OK (once a source is chosen), Cancel,
// and back.
// Each step is seen in what the keys then do: Down in the browser opens files, Down in the tree
// chooses a source, Return on OK imports it.
TEST_F(WindowImportTest, TabFollowsReadingOrderFromTheFocusOnOpen) {
    const std::string display = xserver->Name();
    const auto run = RunWithPerson([&](const std::string& window) {
        for (const char* keys : {"Down", "Right", "Down Down Down Down Down"}) {
            EXPECT_TRUE(XDo(display, std::string("key --delay 30 ") + keys)) << keys;
        }
        EXPECT_TRUE(AwaitSourceRows(window));
        EXPECT_TRUE(XDo(display, "key --delay 30 Tab Tab Down Right"));
        AwaitSourceRow(window, kTrailerOpenedLastRow);  // "Main Titles" listed on a worker
        for (const char* keys : {"Down", "Tab", "Tab", "shift+Tab"}) {
            EXPECT_TRUE(XDo(display, std::string("key --delay 30 ") + keys)) << keys;
        }
        XDo(display, "key Return");
    });
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Single("import")["sources"], json::array({kTwoTitles[0]})) << run.stdoutText;
}

// A person tabs to Cancel (its focus ring shows) and presses Return: that is Cancel, not OK.
TEST_F(WindowImportTest, ReturnOnTheFocusedCancelImportsNothing) {
    const std::string display = xserver->Name();
    const auto run = RunWithPerson(
        [&](const std::string& window) {
            PickTwoTitles(display, window);  // OK is enabled and the tree has the focus
            EXPECT_TRUE(XDo(display, "key --clearmodifiers --delay 30 Tab Tab"));
            XDo(display, "key --clearmodifiers Return");
        },
        Samples(), "project");
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(run.Events("import").empty()) << run.stdoutText;
    EXPECT_EQ(run.Single("result")["value"], false) << run.stdoutText;
    EXPECT_EQ(run.lines.back()["open_projects"], 0);
}

// Typing a file's name, spaces and all, chooses it and shows its project; then Tab, Down and
// Return import its source (Tab passes the search field on the way).
TEST_F(WindowImportTest, TypingANameWithASpaceChoosesThatFile) {
    const std::string display = xserver->Name();
    tesselhost::testing::ScratchFolder shots;
    for (const char* name : {"Shot 4", "Shot 40", "Shot 41", "Shot 42", "Shot 43"}) {
        std::filesystem::copy_file(Samples() / "Odd.kinemoproj",
                                   shots / (std::string(name) + ".kinemoproj"));
    }
    const auto run = RunWithPerson(
        [&](const std::string& window) {
            EXPECT_TRUE(XDo(display, "key --delay 30 Down Right"));
            EXPECT_TRUE(XDo(display, "type --delay 40 'Shot 42'"));
            EXPECT_TRUE(AwaitSourceRows(window));
            EXPECT_TRUE(XDo(display, "key --delay 30 Tab Tab Down"));
            XDo(display, "key Return");
        },
        shots.Path(), "project");
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    const json result = run.Single("result");
    EXPECT_EQ(result["value"], true) << run.stdoutText;
    EXPECT_EQ(result["project"], (shots / "Shot 42.kinemoproj").string()) << run.stdoutText;
    EXPECT_EQ(result["sources"][0]["name"], "Intro") << run.stdoutText;
}

// Ctrl+H shows the dot files, first in the folder: the first Down then goes to the hidden
// project, whose source Tab, Tab, Down and Return import.
TEST_F(WindowImportTest, CtrlHShowsHiddenProjectsToPickFrom) {
    const std::string display = xserver->Name();
    tesselhost::testing::ScratchFolder folder;
    std::filesystem::copy_file(Samples() / "Odd.kinemoproj", folder / ".Hidden.kinemoproj");
    std::filesystem::copy_file(Samples() / "Edit.vireoproj", folder / "Visible.vireoproj");
    const auto run = RunWithPerson(
        [&](const std::string& window) {
            EXPECT_TRUE(XDo(display, "key --delay 30 ctrl+h Down"));
            EXPECT_TRUE(AwaitSourceRows(window));
            EXPECT_TRUE(XDo(display, "key --delay 30 Tab Tab Down"));
            XDo(display, "key Return");
        },
        folder.Path(), "project");
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Single("result")["project"], (folder / ".Hidden.kinemoproj").string())
        << run.stdoutText;
    EXPECT_EQ(run.Single("result")["sources"][0]["name"], "Intro") << run.stdoutText;
}

// A click on the Size header puts the smaller project first: the first Down goes to it.
TEST_F(WindowImportTest, ClickingTheSizeHeaderPutsTheSmallestFileFirst) {
    const std::string display = xserver->Name();
    tesselhost::testing::ScratchFolder folder;
    std::filesystem::copy_file(Samples() / "Edit.vireoproj", folder / "A bigger.vireoproj");
    std::filesystem::copy_file(Samples() / "Odd.kinemoproj", folder / "B smaller.kinemoproj");
    const auto run = RunWithPerson(
        [&](const std::string& window) {
            // At the default size the Size column gives way to the names: a person widens the
            // window until its header shows. It is the last 64 units of the header row over the
            // browser, which ends before the scroll bar's room (from 16 to 415, at 50, 19 high).
            EXPECT_TRUE(XDo(display, "windowsize --sync " + window + " 900 500"));
            const auto [left, top, width, height] = WindowGeometry(window);
            (void)width;
            (void)height;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (std::chrono::steady_clock::now() < deadline &&
                   xserver->Capture().CountColours(left + 356, top + 52, 56, 15) < 3) {
            }
            EXPECT_TRUE(XDo(display, "mousemove --sync --window " + window + " 383 59 click 1"));
            EXPECT_TRUE(XDo(display, "key --delay 30 Down"));
            EXPECT_TRUE(AwaitSourceRows(window));
            EXPECT_TRUE(XDo(display, "key --delay 30 Tab Tab Down"));
            XDo(display, "key Return");
        },
        folder.Path(), "project");
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Single("result")["project"], (folder / "B smaller.kinemoproj").string())
        << run.stdoutText;
}

int CountExactly(const testsupport::ScreenPixels& screen, const std::array<int, 4>& window,
                 int left, int top, int width, int height, std::uint32_t rgb);

// Ctrl+F goes to the search field; typing there filters the tree, the matched part of each name
// marked; Down goes to the first source found and Return imports it.
TEST_F(WindowImportTest, CtrlFTypeDownAndReturnImportTheFirstMatch) {
    const std::string display = xserver->Name();
    bool treeShown = false;
    bool marked = false;
    const auto run = RunWithPerson([&](const std::string& window) {
        const std::string geometry =
            Output("DISPLAY=" + display + " xdotool getwindowgeometry --shell " + window +
                   " 2>/dev/null | tr '\\n' ' '");
        int left = 0;
        int top = 0;
        std::sscanf(geometry.c_str(), "WINDOW=%*d X=%d Y=%d", &left, &top);
        // Waits (at most 20 s) until the source tree's pane shows what `shows` looks for.
        auto awaitTree = [&](const std::function<bool(const testsupport::ScreenPixels&)>& shows) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (std::chrono::steady_clock::now() < deadline) {
                if (shows(xserver->Capture())) {
                    return true;
                }
            }
            return false;
        };
        auto countInTree = [&](const testsupport::ScreenPixels& screen, auto&& pixelCounts) {
            std::size_t count = 0;
            for (int y = top + 74; y < top + 416 && y < screen.height; ++y) {
                for (int x = left + 320; x < left + 580 && x < screen.width; ++x) {
                    count += pixelCounts(screen.At(x, y));
                }
            }
            return count;
        };
        // Go down to the trailer; its project shows in the tree once the keys rest there (a
        // project passed on the way may have shown meanwhile: the trailer's row, selected in
        // the browser's blue, comes first).
        for (const char* keys : {"Down", "Right", "Down Down Down Down Down"}) {
            EXPECT_TRUE(XDo(display, std::string("key --delay 30 ") + keys)) << keys;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline &&
               CountExactly(xserver->Capture(), WindowGeometry(window), 120, 73 + 5 * 18 + 2, 100,
                            14, 0x2F6BCE) < 500) {
        }
        treeShown = awaitTree([&](const testsupport::ScreenPixels& screen) {
            return countInTree(screen, [](std::uint32_t pixel) { return pixel < 0x404040; }) > 50;
        });
        EXPECT_TRUE(XDo(display, "key --clearmodifiers ctrl+f"));
        EXPECT_TRUE(XDo(display, "type --delay 40 'roll'"));
        // The search runs in the background: the marked row is painted in the marks' yellow.
        marked = awaitTree([&](const testsupport::ScreenPixels& screen) {
            return countInTree(screen, [](std::uint32_t pixel) { return pixel == 0xFFE27A; }) > 20;
        });
        if (!marked) {
            XDo(display, "key --delay 30 Escape Escape");  // clear, then cancel: the run ends
            return;
        }
        EXPECT_TRUE(XDo(display, "key --delay 30 Down"));
        XDo(display, "key Return");
    });
    EXPECT_TRUE(treeShown) << "the trailer's project never showed in the tree";
    EXPECT_TRUE(marked) << "no marked match was painted";
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Single("import")["sources"], json::array({kTwoTitles[1]})) << run.stdoutText;
    EXPECT_EQ(run.lines.back()["open_projects"], 0);
}

// A folder of 5,000 project files, "Shot 0001.kinemoproj" on; the browser's row 0 is the folder.
class ShotFolder {
public:
    ShotFolder() {
        for (int n = 1; n <= 5000; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "Shot %04d.kinemoproj", n);
            std::filesystem::copy_file(Samples() / "Odd.kinemoproj", folder / name);
        }
    }
    tesselhost::testing::ScratchFolder folder;
};

// The number of the shot whose project a run imported from, 0 when none.
int ImportedShot(const HostRun& run) {
    const auto results = run.Events("result");
    if (results.empty() || !results.front().contains("project")) {
        return 0;
    }
    const std::string project = results.front()["project"];
    const auto at = project.rfind("Shot ");
    return at == std::string::npos ? 0 : std::atoi(project.c_str() + at + 5);
}

TEST_F(WindowImportTest, FiveWheelNotchesMoveFifteenRows) {
    const std::string display = xserver->Name();
    ShotFolder shots;
    const auto run = RunWithPerson(
        [&](const std::string& window) {
            EXPECT_TRUE(XDo(display, "key --delay 30 Down Right"));  // opens the folder
            // A person scrolls once the list has stopped growing: rows read later would go in
            // above the ones scrolled to.
            ASSERT_TRUE(AwaitFolderRead(window, shots.folder.Path()));
            EXPECT_TRUE(XDo(display, "mousemove --sync --window " + window +
                                         " 120 250 click --repeat 5 --delay 40 5"));
            // The top row in view, then its project's source.
            XDo(display, "mousemove --sync --window " + window + " 120 82 click 1");
            EXPECT_TRUE(AwaitSourceRows(window));
            EXPECT_TRUE(XDo(display, "key --delay 30 Tab Tab Down"));
            XDo(display, "key Return");
        },
        shots.folder.Path(), "project");
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(ImportedShot(run), 15) << run.stdoutText;
}

TEST_F(WindowImportTest, DraggingTheThumbToTheMiddleShowsTheMiddleRows) {
    const std::string display = xserver->Name();
    ShotFolder shots;
    // The browser's bar: track from (265, 76), 338 high; the thumb is 20 high at the top.
    const auto run = RunWithPerson(
        [&](const std::string& window) {
            EXPECT_TRUE(XDo(display, "key --delay 30 Down Right"));
            // A person drags once the list has stopped growing.
            ASSERT_TRUE(AwaitFolderRead(window, shots.folder.Path()));
            const std::string at = "mousemove --sync --window " + window + " ";
            EXPECT_TRUE(XDo(
                display, at + "269 86 mousedown 1 " + at + "269 160 " + at + "269 245 mouseup 1"));
            XDo(display, at + "120 82 click 1");
            EXPECT_TRUE(AwaitSourceRows(window));  // the clicked shot opens on a worker
            EXPECT_TRUE(XDo(display, "key --delay 30 Tab Tab Down"));
            XDo(display, "key Return");
        },
        shots.folder.Path(), "project");
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    // Half the travel is half of 5,001 rows less the 19 in view: row 2,491 at the top.
    EXPECT_NEAR(ImportedShot(run), 2491, 3) << run.stdoutText;
}

// The pixels of the window's area (window coordinates) that are exactly `rgb`.
int CountExactly(const testsupport::ScreenPixels& screen, const std::array<int, 4>& window,
                 int left, int top, int width, int height, std::uint32_t rgb) {
    int count = 0;
    for (int y = window[1] + top; y < window[1] + top + height && y < screen.height; ++y) {
        for (int x = window[0] + left; x < window[0] + left + width && x < screen.width; ++x) {
            count += screen.At(x, y) == rgb;
        }
    }
    return count;
}

// A person picks the trailer and closes the dialog; the next time it opens, the trailer's
// sources are there to click without picking it again, and Return imports the one clicked.
TEST_F(WindowImportTest, TheRememberedProjectShowsItsSourcesInTheNextRun) {
    const std::string display = xserver->Name();
    const std::string settings =
        (std::filesystem::temp_directory_path() /
         ("tessel-window-settings-" + std::to_string(::getpid()) + ".plist"))
            .string();
    std::filesystem::remove(settings);
    const std::vector<std::string> withSettings = {"--settings", settings};
    auto run = RunWithPerson(
        [&](const std::string& window) {
            const std::string w = " --window " + window + " ";
            EXPECT_TRUE(XDo(display, "mousemove --sync" + w + "80 " +
                                         std::to_string(73 + 5 * 18 + 9) + " click 1"));
            XDo(display, "key --clearmodifiers Escape");
        },
        Samples(), "callback", withSettings);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(run.Events("import").empty());

    bool treeShown = false;
    run = RunWithPerson(
        [&](const std::string& window) {
            // The source pane fills once the remembered project is open: its first row gains
            // an icon and a name.
            const auto geometry = WindowGeometry(window);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!treeShown && std::chrono::steady_clock::now() < deadline) {
                treeShown = xserver->Capture().CountColours(geometry[0] + 325, geometry[1] + 74,
                                                            200, 16) > 2;
            }
            if (!treeShown) {
                ADD_FAILURE() << "the remembered project's sources never showed";
                XDo(display, "key --clearmodifiers Escape");
                return;
            }
            EXPECT_TRUE(XDo(display, "mousemove --sync --window " + window + " 400 " +
                                         std::to_string(73 + 18 + 9) + " click 1"));
            XDo(display, "key --clearmodifiers Return");
        },
        Samples(), "callback", withSettings);
    std::filesystem::remove(settings);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    const json import = run.Single("import");
    EXPECT_EQ(import["project"], (Samples() / "Trailer.kinemoproj").string());
    EXPECT_EQ(
        import["sources"],
        json::array({{{"id", "a1000000-0000-4000-8000-000000000004"}, {"name", "Opening Shot"}}}))
        << run.stdoutText;
    EXPECT_EQ(run.lines.back()["open_projects"], 0);
}

// On the screen, each server's project files carry its mark: the film strip's blue on the
// Vireo files, the layers' purple on the Kinemo files, and never the other.
TEST_F(WindowImportTest, ProjectFilesShowTheirServersMark) {
    const std::string display = xserver->Name();
    constexpr std::uint32_t kFilmBlue = 0x5A8FD8;
    constexpr std::uint32_t kLayerPurple = 0x9A6BD8;
    std::map<std::string, std::pair<int, int>> marks;  // file: blue, purple pixels of its icon
    const auto run = RunWithPerson([&](const std::string& window) {
        const auto geometry = WindowGeometry(window);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The files of the samples, in the browser's order, under the folder's row (the one
        // root, open from the start).
        const std::vector<std::string> files = {"Edit.vireoproj", "Empty.vireoproj",
                                                "NoRoot.kinemoproj", "Odd.kinemoproj",
                                                "Trailer.kinemoproj"};
        while (std::chrono::steady_clock::now() < deadline) {
            const testsupport::ScreenPixels screen = xserver->Capture();
            for (std::size_t i = 0; i < files.size(); ++i) {
                const int top = 73 + static_cast<int>(i + 1) * 18;
                marks[files[i]] = {CountExactly(screen, geometry, 15, top, 60, 18, kFilmBlue),
                                   CountExactly(screen, geometry, 15, top, 60, 18, kLayerPurple)};
            }
            if (marks["Trailer.kinemoproj"].second > 0) {
                break;
            }
        }
        XDo(display, "key --clearmodifiers Escape");
    });
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    for (const auto& [file, counts] : marks) {
        SCOPED_TRACE(file);
        const bool vireo = file.ends_with(".vireoproj");
        EXPECT_EQ(counts.first > 0, vireo);
        EXPECT_EQ(counts.second > 0, !vireo);
    }
    EXPECT_EQ(marks.size(), 5u);
}

TEST_F(WindowImportTest, ATypedLocationCompletedWithTabChoosesItsFile) {
    const std::string display = xserver->Name();
    tesselhost::testing::ScratchFolder root;
    std::filesystem::create_directories(root / "Videos" / "Shots");
    std::filesystem::create_directories(root / "Videos" / "Shot Reel");
    std::filesystem::create_directories(root / "Documents");
    const std::filesystem::path project = root / "Videos" / "Shots" / "Odd.kinemoproj";
    std::filesystem::copy_file(Samples() / "Odd.kinemoproj", project);
    bool treeShown = false;
    const auto run = RunWithPerson(
        [&](const std::string& window) {
            // "/" opens the field over the browser; Tab makes "Vi" "Videos/", and "O" the file.
            EXPECT_TRUE(XDo(display, "type --delay 40 '" + root.Path().string() + "/Vi'"));
            EXPECT_TRUE(XDo(display, "key --delay 30 Tab"));
            EXPECT_TRUE(XDo(display, "type --delay 40 'Shots/O'"));
            EXPECT_TRUE(XDo(display, "key --delay 30 Tab Return"));
            // The chosen project's sources fill the source pane.
            const auto geometry = WindowGeometry(window);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!treeShown && std::chrono::steady_clock::now() < deadline) {
                treeShown = xserver->Capture().CountColours(geometry[0] + 325, geometry[1] + 74,
                                                            200, 16) > 2;
            }
            if (!treeShown) {
                XDo(display, "key --clearmodifiers Escape Escape");
                return;
            }
            EXPECT_TRUE(XDo(display, "key --delay 30 Tab Tab Down"));
            XDo(display, "key Return");
        },
        root.Path(), "project");
    EXPECT_TRUE(treeShown) << "the typed project never showed its sources";
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    const json result = run.Single("result");
    EXPECT_EQ(result["value"], true) << run.stdoutText;
    EXPECT_EQ(result["project"], project.string()) << run.stdoutText;
    EXPECT_EQ(result["sources"][0]["name"], "Intro") << run.stdoutText;
}

}  // namespace

// The text fields as on any desktop: what a person selects becomes the primary selection
// another program pastes (xclip here), a middle click pastes the other program's, a right click
// offers Cut, Copy, Paste, Delete and Select All.

// The search field's middle, in window coordinates: on the source label's row, over the right
// half of the source column (320 to 580).
constexpr int kSearchFieldX = 515;
constexpr int kSearchFieldY = 60;

// The first line `command` prints, without its line end.
std::string FirstLineOf(const std::string& command) {
    std::string line;
    if (FILE* out = popen(command.c_str(), "r")) {
        char buffer[256] = {};
        if (fgets(buffer, sizeof buffer, out) != nullptr) {
            line = buffer;
        }
        pclose(out);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

// Makes xclip own the display's `selection` with `text`; it serves it until another client
// takes the selection (or a minute has passed).
void OfferFromAnotherProgram(const std::string& display, const std::string& selection,
                             const std::string& text) {
    const std::string command = "printf '%s' '" + text + "' | DISPLAY=" + display +
                                " timeout 60 xclip -selection " + selection + " -i";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

// What another program reads from `selection`, once it says `want` or after 10 s.
std::string AwaitSelection(const std::string& display, const std::string& selection,
                           const std::string& want) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string text;
    while (std::chrono::steady_clock::now() < deadline) {
        text = FirstLineOf("DISPLAY=" + display + " timeout 10 xclip -o -selection " + selection +
                           " 2>/dev/null");
        if (text == want) {
            break;
        }
    }
    return text;
}

TEST_F(WindowImportTest, AMiddleClickPastesAnotherProgramsSelectionAndSelectingOffersOurs) {
    ASSERT_TRUE(OnPath("xclip")) << "xclip is not on PATH: install the xclip package";
    const std::string display = xserver->Name();
    std::string offered;
    OfferFromAnotherProgram(display, "primary", "Credits");
    const auto run = RunWithPerson([&](const std::string& window) {
        const std::string at = "mousemove --sync --window " + window + " ";
        EXPECT_TRUE(XDo(display, at + "80 " + std::to_string(73 + 5 * 18 + 9) + " click 1"));
        // The middle click pastes where it points and the search finds the credits.
        EXPECT_TRUE(XDo(display, at + std::to_string(kSearchFieldX) + " " +
                                     std::to_string(kSearchFieldY) + " click 2"));
        // Shift and the keys select "its": another program now reads that.
        EXPECT_TRUE(XDo(display,
                        "key --clearmodifiers --delay 40 shift+Left shift+Left "
                        "shift+Left"));
        offered = AwaitSelection(display, "primary", "its");
        EXPECT_TRUE(AwaitMarkedMatch(window)) << "the pasted text found nothing";
        EXPECT_TRUE(XDo(display, "key --clearmodifiers --delay 40 End Down"));
        XDo(display, "key Return");
    });
    EXPECT_EQ(offered, "its");
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Single("import")["sources"], json::array({kTwoTitles[1]})) << run.stdoutText;
    EXPECT_EQ(run.lines.back()["open_projects"], 0);
}

TEST_F(WindowImportTest, TheRightClickMenuCutsAndPastesThroughTheClipboard) {
    ASSERT_TRUE(OnPath("xclip")) << "xclip is not on PATH: install the xclip package";
    const std::string display = xserver->Name();
    std::string cut;
    bool menuShown = false;
    const auto run = RunWithPerson([&](const std::string& window) {
        const std::string at = "mousemove --sync --window " + window + " ";
        const auto [left, top, width, height] = WindowGeometry(window);
        (void)width;
        (void)height;
        EXPECT_TRUE(XDo(display, at + "80 " + std::to_string(73 + 5 * 18 + 9) + " click 1"));
        EXPECT_TRUE(XDo(display, "key --clearmodifiers ctrl+f"));
        EXPECT_TRUE(XDo(display, "type --delay 40 'roll'"));
        EXPECT_TRUE(XDo(display, "key --clearmodifiers ctrl+a"));
        // The menu opens at the pointer, its rows 22 high: Cut, Copy, Paste, Delete, Select All.
        const int menuX = kSearchFieldX - 60;
        const int menuY = kSearchFieldY;
        const auto menuPainted = [&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < deadline) {
                // Delete and Select All over the menu's light background, below the tree's
                // rows.
                if (xserver->Capture().CountColours(left + menuX + 10, top + menuY + 22 * 3, 60,
                                                    22 * 3) > 3) {
                    return true;
                }
            }
            return false;
        };
        const bool shownBefore = xserver->Capture().CountColours(
                                     left + menuX + 10, top + menuY + 22 * 3, 60, 22 * 3) > 3;
        EXPECT_FALSE(shownBefore) << "the place of the menu was not empty before";
        EXPECT_TRUE(
            XDo(display, at + std::to_string(menuX) + " " + std::to_string(menuY) + " click 3"));
        menuShown = !shownBefore && menuPainted();
        EXPECT_TRUE(XDo(display, at + std::to_string(menuX + 20) + " " +
                                     std::to_string(menuY + 11) + " click 1"));  // Cut
        cut = AwaitSelection(display, "clipboard", "roll");
        EXPECT_TRUE(
            XDo(display, at + std::to_string(menuX) + " " + std::to_string(menuY) + " click 3"));
        EXPECT_TRUE(XDo(display, at + std::to_string(menuX + 20) + " " +
                                     std::to_string(menuY + 2 * 22 + 11) + " click 1"));  // Paste
        EXPECT_TRUE(AwaitMarkedMatch(window)) << "the pasted text found nothing";
        EXPECT_TRUE(XDo(display, "key --clearmodifiers --delay 40 Down"));
        XDo(display, "key Return");
    });
    EXPECT_TRUE(menuShown) << "the menu was never painted";
    EXPECT_EQ(cut, "roll") << "Cut put the text on the clipboard";
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    // Pasted back, the text found the credits again.
    EXPECT_EQ(run.Single("import")["sources"], json::array({kTwoTitles[1]})) << run.stdoutText;
}

// Down at a person's pace through files that do not open: no alert until the keys rest.
TEST_F(WindowImportTest, ArrowKeysPassBrokenFilesWithoutAnAlertAndTheRestingOneAlerts) {
    const std::string display = xserver->Name();
    tesselhost::testing::ScratchFolder files;
    for (const char* name : {"A.kinemoproj", "B.kinemoproj", "C.kinemoproj"}) {
        files.Write(name, "not a project");
    }
    std::filesystem::copy_file(Samples() / "Trailer.kinemoproj", files / "D.kinemoproj");
    bool alertDuringWalk = false;
    bool alertAtRest = false;
    int detailsInk = 0;
    const auto run = RunWithPerson(
        [&](const std::string& window) {
            const auto shownAlert = [&] {
                return Output("DISPLAY=" + display +
                              " xdotool search --onlyvisible --name 'Tessel Error' "
                              "2>/dev/null | head -n 1");
            };
            const auto alertShows = [&](int seconds) {
                const auto deadline =
                    std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
                do {
                    if (!shownAlert().empty()) {
                        return true;
                    }
                } while (std::chrono::steady_clock::now() < deadline);
                return false;
            };
            // Down four times, about a tenth of a second apart: past A, B and C to D.
            EXPECT_TRUE(XDo(display, "key --delay 100 Down Down Down Down"));
            // D's project shows in the tree (dark text in the source column).
            const auto [left, top, width, height] = WindowGeometry(window);
            (void)width;
            (void)height;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (std::chrono::steady_clock::now() < deadline &&
                   xserver->Capture().CountColours(left + 320, top + 74, 200, 60) < 3) {
            }
            alertDuringWalk = alertShows(0);
            // Up once and a rest on C: its alert comes.
            EXPECT_TRUE(XDo(display, "key Up"));
            alertAtRest = alertShows(20);
            // Return dismisses the alert once it has the keyboard, as a person sees it lit;
            // under load it may show a moment before its loop takes the focus.
            const std::string alert = shownAlert();
            if (!alert.empty()) {
                AwaitFocus(display, alert);
                // Below its text the alert names the file on a dimmed line of its own.
                detailsInk = CountExactly(xserver->Capture(), WindowGeometry(alert), 76, 70, 324,
                                          16, 0x6B6B6B);
            }
            XDo(display, "key Return");
            const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!shownAlert().empty() && std::chrono::steady_clock::now() < gone) {
            }
            // Without a window manager nothing gives the dialog the keyboard back: Cancel is
            // clicked (right of OK at 396, 426).
            XDo(display, "mousemove --sync --window " + window + " 528 435 click 1");
        },
        files.Path(), "project");
    EXPECT_FALSE(alertDuringWalk) << run.stdoutText;
    EXPECT_TRUE(alertAtRest) << run.stdoutText;
    EXPECT_GT(detailsInk, 10) << "no details line in the alert's window";
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_EQ(run.Events("alert").size(), 1u) << run.stdoutText;
    EXPECT_EQ(run.Events("alert")[0].value("details", ""), (files / "C.kinemoproj").string());
    EXPECT_EQ(run.lines.back()["open_projects"], 0);
}
