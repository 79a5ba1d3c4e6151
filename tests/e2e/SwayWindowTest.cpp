// tessel-host import natively on sway, headless: no screen to read, but the compositor's tree
// (swaymsg) says which windows there are, which floats and which has the keyboard, and wtype
// types on a virtual keyboard. sway refuses to run as root: under root it runs as nobody.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "E2ESupport.h"
#include "HostProcess.h"

namespace {

using nlohmann::json;
using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::Samples;
using tesselhost::testing::ScratchFolder;

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
            text.append(buffer, n);
        }
        pclose(pipe);
    }
    return text;
}

// sway on the headless backend with no input devices, its sockets in a runtime folder of its
// own. It dies with the test process.
class Sway {
public:
    Sway() {
        runtime =
            std::filesystem::temp_directory_path() / ("tessel-sway-" + std::to_string(getpid()));
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        const bool root = getuid() == 0;
        if (root && chown(runtime.c_str(), kNobody, kNobody) != 0) {
            throw std::runtime_error("cannot hand the runtime folder to nobody");
        }
        const std::filesystem::path config = runtime / "config";
        std::ofstream(config) << "output HEADLESS-1 resolution 1200x850\n";
        const pid_t parent = getpid();
        process = fork();
        if (process == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent || (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0))) {
                _exit(127);
            }
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setenv("HOME", runtime.c_str(), 1);
            setenv("WLR_BACKENDS", "headless", 1);
            setenv("WLR_LIBINPUT_NO_DEVICES", "1", 1);
            setenv("WLR_RENDERER", "pixman", 1);
            const std::string log = (runtime / "sway.log").string();
            if (FILE* out = freopen(log.c_str(), "w", stderr)) {
                (void)out;
            }
            execlp("sway", "sway", "-c", config.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (process < 0) {
            throw std::runtime_error("cannot start sway");
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(runtime / "wayland-1") || IpcSocket().empty()) {
            if (std::chrono::steady_clock::now() > deadline || waitpid(process, nullptr, WNOHANG)) {
                throw std::runtime_error("sway did not come up: see " +
                                         (runtime / "sway.log").string());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~Sway() {
        kill(process, SIGTERM);
        waitpid(process, nullptr, 0);
        std::filesystem::remove_all(runtime);
    }
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;

    std::map<std::string, std::string> ClientEnvironment() const {
        return {{"XDG_RUNTIME_DIR", runtime.string()},
                {"WAYLAND_DISPLAY", "wayland-1"},
                {"DISPLAY", ""},
                {"SDL_VIDEODRIVER", ""}};
    }

    // The compositor's window tree.
    json Tree() const {
        const std::string text = Output("swaymsg -s " + IpcSocket() + " -t get_tree 2>/dev/null");
        return json::parse(text, nullptr, false);
    }

    // Types `keys` (wtype's arguments). The virtual keyboard is made first and rests a moment
    // before the keys, so the client has its keyboard when they come.
    bool Type(const std::string& keys) const {
        return std::system(("XDG_RUNTIME_DIR=" + runtime.string() +
                            " WAYLAND_DISPLAY=wayland-1 timeout 20 wtype -s 300 " + keys)
                               .c_str()) == 0;
    }

private:
    static constexpr uid_t kNobody = 65534;

    std::string IpcSocket() const {
        for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
            if (entry.path().filename().string().starts_with("sway-ipc.")) {
                return entry.path().string();
            }
        }
        return {};
    }

    pid_t process = -1;
    std::filesystem::path runtime;
};

// A window of the tree, as the compositor has it.
struct TreeWindow {
    bool focused = false;
    bool floating = false;
};

std::optional<TreeWindow> FindWindow(const json& node, const std::string& name,
                                     bool floating = false) {
    if (!node.is_object()) {
        return std::nullopt;
    }
    if (node.value("name", json()).is_string() && node["name"] == name &&
        node.value("pid", 0) != 0) {
        return TreeWindow{node.value("focused", false), floating};
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const json& child : node.value(children, json::array())) {
            if (auto found = FindWindow(child, name,
                                        floating || std::string(children) == "floating_nodes")) {
                return found;
            }
        }
    }
    return std::nullopt;
}

class SwayWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!OnPath("sway") || !OnPath("wtype") || !OnPath("swaymsg")) {
            return;
        }
        try {
            sway = std::make_unique<Sway>();
        } catch (const std::runtime_error& error) {
            startError = error.what();
        }
    }
    static void TearDownTestSuite() { sway.reset(); }
    void SetUp() override {
        if (!OnPath("sway") || !OnPath("wtype") || !OnPath("swaymsg")) {
            GTEST_SKIP() << "sway, swaymsg or wtype is not installed";
        }
        ASSERT_TRUE(sway) << startError;
    }

    // Waits until the tree's window `name` is as `wanted` says (present or not, focused or
    // not); gives its last state.
    static std::optional<TreeWindow> AwaitWindow(
        const std::string& name,
        const std::function<bool(const std::optional<TreeWindow>&)>& wanted,
        const std::string& what) {
        std::optional<TreeWindow> window;
        if (!PollWindow(name, wanted, std::chrono::seconds(20), window)) {
            ADD_FAILURE() << name << ": " << what << " never came";
        }
        return window;
    }

    // Reads the tree until the window `name` is as `wanted` says or `patience` has passed;
    // `window` keeps its last state.
    static bool PollWindow(const std::string& name,
                           const std::function<bool(const std::optional<TreeWindow>&)>& wanted,
                           std::chrono::milliseconds patience, std::optional<TreeWindow>& window) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        do {
            window = FindWindow(sway->Tree(), name);
            if (wanted(window)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    static inline std::unique_ptr<Sway> sway;
    static inline std::string startError;
};

constexpr const char* kDialogTitle = "Import Tessel Source";
constexpr const char* kAlertTitle = "Tessel Error";

// A file that does not open alerts: the alert is its dialog's child (sway floats it over the
// tiled dialog) and has the keyboard; Return closes it and the keyboard is the dialog's again,
// so Escape cancels it with no click between.
TEST_F(SwayWindowTest, TheAlertFloatsOverItsDialogAndGivesTheKeyboardBack) {
    ScratchFolder files;
    files.Write("A.kinemoproj", "not a project");
    std::jthread person([] {
        const auto focused = [](const std::optional<TreeWindow>& window) {
            return window && window->focused;
        };
        if (!AwaitWindow(kDialogTitle, focused, "the focused dialog")) {
            return;
        }
        // The folder is read on a worker, and this headless screen cannot be looked at: a Down
        // pressed before the file is listed moves nothing, so Down is pressed again, as a
        // person would once the row shows. The folder has one row: a second Down selects
        // nothing new, and an alert ignores it.
        std::optional<TreeWindow> alert;
        for (int press = 0; press < 10 && !(alert && alert->focused); ++press) {
            EXPECT_TRUE(sway->Type("-k Down"));
            PollWindow(kAlertTitle, focused, std::chrono::seconds(2), alert);
        }
        if (!(alert && alert->focused)) {
            ADD_FAILURE() << "the focused alert never came";
        }
        EXPECT_TRUE(alert && alert->floating) << "the alert is not its dialog's child";
        const auto dialog = FindWindow(sway->Tree(), kDialogTitle);
        EXPECT_TRUE(dialog && !dialog->floating);
        EXPECT_TRUE(sway->Type("-k Return"));
        AwaitWindow(
            kAlertTitle, [](const std::optional<TreeWindow>& window) { return !window; },
            "the alert's end");
        AwaitWindow(kDialogTitle, focused, "the dialog's keyboard");
        EXPECT_TRUE(sway->Type("-k Escape"));
    });
    const HostRun run = RunHost({"--no-settings", "--root", files.Path().string(), "--backend",
                                 "window", "import", "--form", "project"},
                                {}, sway->ClientEnvironment());
    person.join();
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Events("alert").size(), 1u) << run.stdoutText;
    EXPECT_EQ(run.Single("result")["value"], false) << run.stdoutText;
}

// A host application's toplevel on sway, exported: its handle, and the window until the
// object goes.
class ExportedToplevel {
public:
    ExportedToplevel(const Sway& sway, const std::string& title) {
        int out[2];
        int in[2];
        if (pipe(out) != 0 || pipe(in) != 0) {
            throw std::runtime_error("cannot make the exporter's pipes");
        }
        const std::map<std::string, std::string> env = sway.ClientEnvironment();
        process = fork();
        if (process == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(out[1], STDOUT_FILENO);
            dup2(in[0], STDIN_FILENO);
            for (const int fd : {out[0], out[1], in[0], in[1]}) {
                close(fd);
            }
            for (const auto& [name, value] : env) {
                setenv(name.c_str(), value.c_str(), 1);
            }
            execl(kExporter, kExporter, title.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        close(in[0]);
        input = in[1];
        if (process < 0) {
            close(out[0]);
            throw std::runtime_error("cannot start the exporter");
        }
        // Its one line: the handle (nothing when it fails).
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') {
            handle += c;
        }
        close(out[0]);
    }
    ~ExportedToplevel() {
        close(input);  // it ends when its stdin closes
        waitpid(process, nullptr, 0);
    }
    ExportedToplevel(const ExportedToplevel&) = delete;
    ExportedToplevel& operator=(const ExportedToplevel&) = delete;

    const std::string& Handle() const { return handle; }

    static constexpr const char* kExporter =
#if defined(TESSEL_WAYLAND_EXPORTER_PATH)
        TESSEL_WAYLAND_EXPORTER_PATH;
#else
        "";
#endif

private:
    pid_t process = -1;
    int input = -1;
    std::string handle;
};

// A host's exported toplevel given to tessel-host makes the dialog its child: sway floats it
// over the host's tiled window. A handle the compositor does not know leaves the dialog
// ownerless (tiled) and working.
TEST_F(SwayWindowTest, TheHostsExportedToplevelIsTheDialogsParent) {
    if (*ExportedToplevel::kExporter == '\0') {
        GTEST_SKIP() << "built without wayland-scanner and wayland-protocols";
    }
    ExportedToplevel host(*sway, "Tessel Test Host");
    ASSERT_FALSE(host.Handle().empty()) << "the exporter gave no handle";
    struct Case {
        std::string handle;
        bool child;
    };
    for (const Case& c : {Case{host.Handle(), true}, Case{"no-such-handle", false}}) {
        SCOPED_TRACE(c.handle);
        std::optional<TreeWindow> dialog;
        std::jthread person([&] {
            dialog = AwaitWindow(
                kDialogTitle,
                [](const std::optional<TreeWindow>& window) { return window && window->focused; },
                "the focused dialog");
            EXPECT_TRUE(sway->Type("-k Escape"));
        });
        const HostRun run =
            RunHost({"--no-settings", "--root", Samples().string(), "--backend", "window",
                     "--parent-wayland", c.handle, "import", "--form", "project"},
                    {}, sway->ClientEnvironment());
        person.join();
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run.Single("result")["value"], false) << run.stdoutText;
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->floating, c.child);
        const auto hostWindow = FindWindow(sway->Tree(), "Tessel Test Host");
        EXPECT_TRUE(hostWindow && !hostWindow->floating);
        AwaitWindow(
            kDialogTitle, [](const std::optional<TreeWindow>& window) { return !window; },
            "the dialog's end");
    }
}

}  // namespace
