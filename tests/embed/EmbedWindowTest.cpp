// The library's import dialog inside a real GTK 3 application (gtk_embed_host), on a virtual X
// display under openbox, as the application's users meet it: the dialog belongs to the
// application's window (read back with xprop and xwininfo), the application keeps repainting
// while it runs, its window takes no clicks meanwhile, no second dialog opens, and the
// application still ends on SIGTERM afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/DisplayTools.h"
#include "support/VirtualDisplay.h"

namespace {

using testsupport::VirtualDisplay;
constexpr auto kPatience = std::chrono::seconds(30);
constexpr const char* kDialogTitle = "Import Tessel Source";

std::string Output(const std::string& command) {
    return testsupport::CommandOutput(command);
}

bool AwaitCondition(const std::function<bool()>& condition) {
    return testsupport::AwaitCondition(condition, kPatience);
}

// A program started on the display, its stdout read line by line as JSON on a thread.
class Process {
public:
    Process(const std::string& display, const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) {
            throw std::runtime_error("pipe");
        }
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            setenv("DISPLAY", display.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv;
            for (const std::string& arg : args) {
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        reader = std::thread([this, fd = fds[0]] { Read(fd); });
    }
    ~Process() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        reader.join();
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    std::vector<nlohmann::json> Events(const std::string& event) const {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<nlohmann::json> found;
        for (const nlohmann::json& line : lines) {
            if (line.value("event", "") == event) {
                found.push_back(line);
            }
        }
        return found;
    }
    // The index of the first line of `event` (with `phase`, when given), or -1.
    int IndexOf(const std::string& event, const std::string& phase = {}) const {
        std::lock_guard<std::mutex> lock(mutex);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].value("event", "") == event &&
                (phase.empty() || lines[i].value("phase", "") == phase)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    std::optional<nlohmann::json> Await(const std::string& event, const std::string& phase = {}) {
        std::optional<nlohmann::json> found;
        AwaitCondition([&] {
            const int index = IndexOf(event, phase);
            if (index >= 0) {
                std::lock_guard<std::mutex> lock(mutex);
                found = lines[std::size_t(index)];
            }
            return found.has_value();
        });
        return found;
    }
    int Ticks() const {
        const auto ticks = Events("tick");
        return ticks.empty() ? 0 : ticks.back().value("n", 0);
    }
    // Sends `signal` and waits for the end; the wait status.
    int SignalAndWait(int signal) {
        kill(pid, signal);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                return -1;  // still running: the destructor kills it
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid = -1;
        return status;
    }

private:
    void Read(int fd) {
        std::string pending;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(fd, buffer, sizeof buffer)) > 0) {
            pending.append(buffer, std::size_t(got));
            std::size_t end = 0;
            while ((end = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                std::lock_guard<std::mutex> lock(mutex);
                lines.push_back(nlohmann::json::parse(line, nullptr, false));
            }
        }
        close(fd);
    }

    pid_t pid = -1;
    std::thread reader;
    mutable std::mutex mutex;
    std::vector<nlohmann::json> lines;
};

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class EmbedWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            xserver = std::make_unique<VirtualDisplay>();
            windowManager =
                std::make_unique<testsupport::WindowManager>(xserver->Name(), kPatience);
        } catch (const std::runtime_error& error) {
            startError = error.what();
        }
    }
    static void TearDownTestSuite() {
        windowManager.reset();
        xserver.reset();
    }
    void SetUp() override { ASSERT_TRUE(xserver && windowManager) << startError; }

    static std::string X(const std::string& command) {
        return Output("DISPLAY=" + xserver->Name() + " " + command + " 2>/dev/null");
    }

    // Starts the host with `args` and waits for its window; its X id.
    unsigned long StartHost(const std::vector<std::string>& args) {
        std::vector<std::string> argv{GTK_EMBED_HOST_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        host = std::make_unique<Process>(xserver->Name(), argv);
        const auto ready = host->Await("ready");
        if (!ready) {
            ADD_FAILURE() << "the host's window never showed";
            return 0;
        }
        return ready->value("xid", 0ul);
    }

    // `keys` typed into `window`, as its user types them.
    static void Type(unsigned long window, const std::string& keys) {
        X("xdotool windowactivate --sync " + std::to_string(window) + " key " + keys);
    }
    void PressImport(unsigned long xid) { Type(xid, "ctrl+i"); }

    // The managed windows titled as the import dialog. (Read from _NET_WM_NAME: in a UTF-8
    // locale SDL writes WM_NAME in an encoding xdotool's search cannot read.)
    static std::vector<unsigned long> DialogWindows() {
        std::vector<unsigned long> ids;
        const std::string list = X("xprop -root _NET_CLIENT_LIST");
        const std::regex id("0x[0-9a-f]+");
        for (auto it = std::sregex_iterator(list.begin(), list.end(), id);
             it != std::sregex_iterator(); ++it) {
            const unsigned long window = std::stoul(it->str(), nullptr, 16);
            if (Property(window, "_NET_WM_NAME").find(std::string("\"") + kDialogTitle + "\"") !=
                std::string::npos) {
                ids.push_back(window);
            }
        }
        return ids;
    }
    static unsigned long AwaitDialog() {
        unsigned long id = 0;
        AwaitCondition([&] {
            const auto ids = DialogWindows();
            // Shown: a window manager frames it once it maps.
            if (ids.size() == 1 && X("xwininfo -id " + std::to_string(ids[0])).find("IsViewable") !=
                                       std::string::npos) {
                id = ids[0];
            }
            return id != 0;
        });
        return id;
    }

    static Geometry GeometryOf(unsigned long id) {
        const std::string info = X("xwininfo -id " + std::to_string(id));
        Geometry g;
        const auto number = [&](const char* label) {
            std::smatch match;
            const std::regex pattern(std::string(label) + R"(\s+(-?\d+))");
            return std::regex_search(info, match, pattern) ? std::stoi(match[1]) : -99999;
        };
        g.x = number("Absolute upper-left X:");
        g.y = number("Absolute upper-left Y:");
        g.width = number("Width:");
        g.height = number("Height:");
        return g;
    }

    static std::string Property(unsigned long id, const std::string& name) {
        return X("xprop -id " + std::to_string(id) + " " + name);
    }

    static std::string Hex(unsigned long id) {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", id);
        return text;
    }

    static inline std::unique_ptr<VirtualDisplay> xserver;
    static inline std::unique_ptr<testsupport::WindowManager> windowManager;
    static inline std::string startError;
    std::unique_ptr<Process> host;
};

TEST_F(EmbedWindowTest, TheDialogIsAModalDialogOfTheHostWindowCentredOverIt) {
    const unsigned long xid = StartHost({});
    ASSERT_NE(xid, 0u);
    PressImport(xid);
    const unsigned long dialog = AwaitDialog();
    ASSERT_NE(dialog, 0u) << "no dialog window";

    EXPECT_NE(Property(dialog, "WM_TRANSIENT_FOR").find(Hex(xid)), std::string::npos)
        << Property(dialog, "WM_TRANSIENT_FOR");
    EXPECT_NE(Property(dialog, "_NET_WM_STATE").find("_NET_WM_STATE_MODAL"), std::string::npos);
    EXPECT_NE(Property(dialog, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"),
              std::string::npos);
    // It asks for moving, resizing and closing only (no minimise 0x8, no maximise 0x10).
    // openbox offers minimise whatever a window asks, and maximise with resizing, so the ask
    // is read back; the dialog stays resizable.
    EXPECT_NE(Property(dialog, "_MOTIF_WM_HINTS").find("= 0x1, 0x26"), std::string::npos)
        << Property(dialog, "_MOTIF_WM_HINTS");
    const std::string actions = Property(dialog, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_NE(actions.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << actions;
    EXPECT_NE(actions.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << actions;

    // The window manager frames the dialog after it maps, and the dialog then takes back the
    // frame's shift: a person sees it settle centred, so that is what is waited for.
    const Geometry owner = GeometryOf(xid);
    Geometry shown;
    const auto centred = [&] {
        shown = GeometryOf(dialog);
        return std::abs(shown.x + shown.width / 2 - (owner.x + owner.width / 2)) <= 2 &&
               std::abs(shown.y + shown.height / 2 - (owner.y + owner.height / 2)) <= 2;
    };
    EXPECT_TRUE(AwaitCondition(centred))
        << "dialog at " << shown.x << "," << shown.y << " size " << shown.width << "x"
        << shown.height << ", host at " << owner.x << "," << owner.y << " size " << owner.width
        << "x" << owner.height;

    // Raising the host does not put it over its dialog.
    X("xdotool windowraise " + std::to_string(xid));
    ASSERT_TRUE(AwaitCondition([&] {
        const std::string stacking = X("xprop -root _NET_CLIENT_LIST_STACKING");
        const auto hostAt = stacking.find(Hex(xid));
        const auto dialogAt = stacking.find(Hex(dialog));
        return hostAt != std::string::npos && dialogAt != std::string::npos && dialogAt > hostAt;
    })) << X("xprop -root _NET_CLIENT_LIST_STACKING");
}

TEST_F(EmbedWindowTest, TheHostRepaintsButTakesNoClicksWhileTheDialogRuns) {
    const unsigned long xid = StartHost({});
    ASSERT_NE(xid, 0u);
    PressImport(xid);
    const unsigned long dialog = AwaitDialog();
    ASSERT_NE(dialog, 0u);

    // The host's 20 ms timer goes on repainting its counter under the dialog.
    const int atOpen = host->Ticks();
    EXPECT_TRUE(AwaitCondition([&] { return host->Ticks() >= atOpen + 25; }))
        << "ticks stopped at " << host->Ticks();
    ASSERT_EQ(host->IndexOf("dialog", "closed"), -1);

    // A click on the host beside the dialog reaches nothing; after the dialog it does again.
    const Geometry owner = GeometryOf(xid);
    const std::string corner = std::to_string(owner.x + 20) + " " + std::to_string(owner.y + 20);
    X("xdotool mousemove --sync " + corner + " click 1");
    Type(dialog, "Escape");
    const auto closed = host->Await("dialog", "closed");
    ASSERT_TRUE(closed);
    EXPECT_FALSE(closed->value("confirmed", true));
    EXPECT_TRUE(host->Events("click").empty()) << "a click reached the host under its dialog";
    // The pointer is still there (a move to where it is would wait for a motion that never
    // comes).
    X("xdotool click 1");
    EXPECT_TRUE(host->Await("click")) << "the host took no click after the dialog either";

    // The host's signals are its own: SIGTERM ends it, as before any dialog.
    const int status = host->SignalAndWait(SIGTERM);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "wait status " << status;
}

TEST_F(EmbedWindowTest, AnImportCalledWhileTheDialogRunsOpensNoSecondDialog) {
    const unsigned long xid = StartHost({"--reenter"});
    ASSERT_NE(xid, 0u);
    PressImport(xid);
    ASSERT_NE(AwaitDialog(), 0u);
    const auto reentered = host->Await("reentered");
    ASSERT_TRUE(reentered);
    EXPECT_FALSE(reentered->value("result", true));
    EXPECT_EQ(DialogWindows().size(), 1u);
    EXPECT_EQ(host->IndexOf("dialog", "closed"), -1) << "the first dialog went";
}

TEST_F(EmbedWindowTest, HidingOrDestroyingTheHostWindowCancelsItsDialog) {
    for (const char* how : {"--hide-during", "--destroy-during"}) {
        SCOPED_TRACE(how);
        const unsigned long xid = StartHost({how});
        ASSERT_NE(xid, 0u);
        PressImport(xid);
        ASSERT_NE(AwaitDialog(), 0u);
        const auto closed = host->Await("dialog", "closed");
        ASSERT_TRUE(closed) << "the dialog stayed after its host window went";
        EXPECT_FALSE(closed->value("confirmed", true));
        EXPECT_TRUE(AwaitCondition([] { return DialogWindows().empty(); }));
        host.reset();
    }
}

TEST_F(EmbedWindowTest, TheNonBlockingFormReturnsAtOnceAndCompletesOnTheHostLoop) {
    const unsigned long xid = StartHost({"--start"});
    ASSERT_NE(xid, 0u);
    PressImport(xid);
    const auto started = host->Await("started");
    ASSERT_TRUE(started);
    EXPECT_TRUE(started->value("operation", false));
    const unsigned long dialog = AwaitDialog();
    ASSERT_NE(dialog, 0u);
    EXPECT_NE(Property(dialog, "WM_TRANSIENT_FOR").find(Hex(xid)), std::string::npos);
    const int atOpen = host->Ticks();
    EXPECT_TRUE(AwaitCondition([&] { return host->Ticks() >= atOpen + 25; }));
    EXPECT_TRUE(host->Events("completion").empty());

    Type(dialog, "Escape");
    const auto completion = host->Await("completion");
    ASSERT_TRUE(completion);
    EXPECT_FALSE(completion->value("confirmed", true));
    EXPECT_TRUE(AwaitCondition([] { return DialogWindows().empty(); }));
}

TEST_F(EmbedWindowTest, CancellingTheNonBlockingFormClosesTheDialog) {
    const unsigned long xid = StartHost({"--start", "--cancel-during"});
    ASSERT_NE(xid, 0u);
    PressImport(xid);
    ASSERT_NE(AwaitDialog(), 0u);
    const auto completion = host->Await("completion");
    ASSERT_TRUE(completion);
    EXPECT_FALSE(completion->value("confirmed", true));
    EXPECT_TRUE(AwaitCondition([] { return DialogWindows().empty(); }));
    // The host goes on as before.
    const int after = host->Ticks();
    EXPECT_TRUE(AwaitCondition([&] { return host->Ticks() >= after + 10; }));
}

TEST_F(EmbedWindowTest, WithoutAParentTheDialogHasNoOwnerAndIsCentredOnTheScreen) {
    const unsigned long xid = StartHost({"--null-parent"});
    ASSERT_NE(xid, 0u);
    PressImport(xid);
    const unsigned long dialog = AwaitDialog();
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(Property(dialog, "WM_TRANSIENT_FOR").find("window id"), std::string::npos);
    Geometry shown;
    EXPECT_TRUE(AwaitCondition([&] {
        shown = GeometryOf(dialog);
        return std::abs(shown.x + shown.width / 2 - 1920 / 2) <= 2 &&
               std::abs(shown.y + shown.height / 2 - 1080 / 2) <= 2;
    })) << "dialog at "
        << shown.x << "," << shown.y << " size " << shown.width << "x" << shown.height;
    Type(dialog, "Escape");
    EXPECT_TRUE(host->Await("dialog", "closed"));
}

}  // namespace
