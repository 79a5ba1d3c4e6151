/*
 * Starts a weston or sway process for tests and waits until it can take clients. Each factory
 * fills in a Launch with the program, its variables and the files that mark it ready, and hands it
 * to Start, which forks, execs and polls the runtime folder. That folder holds the sockets and the
 * log and, for sway, the config; its path is fixed at construction, and clients find the
 * compositor through it. The destructor ends the process before it deletes the folder.
 */
#include "support/WaylandCompositor.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

// Serves as the group id as well as the user id in Start.
constexpr uid_t kNobody = 65534;

// The environment of the test process with `changes` made (an empty value unsets), as execve
// takes it.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> result;
    // An inherited entry is dropped when its name, the text before '=', is in `changes`; the new
    // value is added below, so a changed name never appears twice. With DISPLAY empty and HOME=/x
    // in `changes`, the result has no DISPLAY and one HOME.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (!changes.contains(text.substr(0, text.find('=')))) {
            result.push_back(text);
        }
    }
    for (const auto& [name, value] : changes) {
        if (!value.empty()) {
            result.push_back(name + "=" + value);
        }
    }
    return result;
}

// The pointers lead into the strings of `texts`, which must outlive them unchanged. The null at
// the end is how execvpe finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

// Only composes the path, such as /tmp/tessel-weston-1234-2 for process 1234 at scale 2. Two live
// objects of one process must differ in name or scale, or they would share the folder.
WaylandCompositor::WaylandCompositor(const std::string& name, int scale)
    : runtime(std::filesystem::temp_directory_path() /
              ("tessel-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(scale))) {}

std::unique_ptr<WaylandCompositor> WaylandCompositor::NestedWeston(const std::string& xDisplay,
                                                                   int scale, int width,
                                                                   int height) {
    std::unique_ptr<WaylandCompositor> weston(new WaylandCompositor("weston", scale));
    Launch launch;
    // The size is passed in points, so weston's scale brings it back to device pixels: 1200 at
    // scale 2 is passed as 600. The division drops a remainder, so 851 gives 425 points, or 850
    // pixels.
    launch.arguments = {"weston",
                        "--backend=x11-backend.so",
                        "--socket=tessel-0",
                        "--width=" + std::to_string(width / scale),
                        "--height=" + std::to_string(height / scale),
                        "--scale=" + std::to_string(scale),
                        "--idle-time=0",
                        "--log=" + weston->LogFile().string()};
    launch.environment = {{"DISPLAY", xDisplay}, {"WAYLAND_DISPLAY", ""}};
    launch.socket = "tessel-0";
    launch.readyFiles = {"tessel-0", "tessel-0.lock"};
    weston->Start(launch);
    return weston;
}

std::unique_ptr<WaylandCompositor> WaylandCompositor::HeadlessSway(int width, int height) {
    std::unique_ptr<WaylandCompositor> sway(new WaylandCompositor("sway", 1));
    // The config has to be written before Start, which otherwise creates the folder; Start accepts
    // one that exists.
    std::filesystem::create_directories(sway->runtime);
    const std::filesystem::path config = sway->runtime / "config";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before sway reads it.
    std::ofstream(config) << "output HEADLESS-1 resolution " << width << "x" << height << "\n";
    Launch launch;
    launch.arguments = {"sway", "-c", config.string()};
    launch.environment = {{"DISPLAY", ""},
                          {"WAYLAND_DISPLAY", ""},
                          {"HOME", sway->runtime.string()},
                          {"SWAYSOCK", sway->IpcSocket().string()},
                          {"WLR_BACKENDS", "headless"},
                          {"WLR_LIBINPUT_NO_DEVICES", "1"},
                          {"WLR_RENDERER", "pixman"}};
    // sway leaves wayland-0 to others and takes the next.
    launch.socket = "wayland-1";
    launch.readyFiles = {"wayland-1", "ipc.sock"};
    launch.asNobody = getuid() == 0;
    sway->Start(launch);
    return sway;
}

void WaylandCompositor::Start(const Launch& launch) {
    socket = launch.socket;
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    if (launch.asNobody && chown(runtime.c_str(), kNobody, kNobody) != 0) {
        throw std::runtime_error("cannot hand " + runtime.string() + " to nobody");
    }
    // Everything the child needs is made before the fork: a child of a threaded process may
    // only make async-signal-safe calls.
    std::map<std::string, std::string> changes = launch.environment;
    // Set last, so that it wins over both the test's own value and the launch's.
    changes["XDG_RUNTIME_DIR"] = runtime.string();
    std::vector<std::string> environment = EnvironmentWith(changes);
    // A copy, because execvpe takes pointers to non-const text and `launch` is const.
    std::vector<std::string> arguments = launch.arguments;
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);
    const std::string log = LogFile().string();
    const pid_t parent = getpid();
    process = fork();
    if (process == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent ||
            (launch.asNobody && (setgid(kNobody) != 0 || setuid(kNobody) != 0))) {
            _exit(127);
        }
        // Opened after the switch of user, so the log belongs to the user the compositor runs as.
        // The descriptor itself closes on exec, while the copies made by dup2 stay open as its
        // output and error streams.
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        // Returns only on failure. _exit then leaves without running the exit handlers and
        // destructors copied from the test process.
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (process < 0) {
        throw std::runtime_error("cannot start " + launch.arguments.front());
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto ready = [&] {
        for (const std::string& file : launch.readyFiles) {
            if (!std::filesystem::exists(runtime / file)) {
                return false;
            }
        }
        return true;
    };
    while (!ready()) {
        // waitpid gives 0 while the compositor runs, so one that exits early is reported at once
        // and not after the full 30 s.
        if (std::chrono::steady_clock::now() > deadline ||
            waitpid(process, nullptr, WNOHANG) != 0) {
            Stop();
            // The folder goes with the object: what the compositor said goes with the error.
            std::ifstream said(log);
            const std::string text{std::istreambuf_iterator<char>(said), {}};
            constexpr std::size_t kShown = 2000;
            // Only the end of a long log is shown: of 2500 characters, those from 500 on.
            throw std::runtime_error(
                launch.arguments.front() + " did not come up within 30 s; it said:\n" +
                (text.size() > kShown ? text.substr(text.size() - kShown) : text));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Waiting for the process reaps it, and lets it finish with the folder before the destructor
// removes that. Once `process` is -1 a further call does nothing.
void WaylandCompositor::Stop() {
    if (process > 0) {
        kill(process, SIGTERM);
        waitpid(process, nullptr, 0);
        process = -1;
    }
}

WaylandCompositor::~WaylandCompositor() {
    Stop();
    std::error_code ignored;
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::filesystem::remove_all(runtime, ignored);
}

std::map<std::string, std::string> WaylandCompositor::ClientEnvironment() const {
    return {{"XDG_RUNTIME_DIR", runtime.string()},
            {"WAYLAND_DISPLAY", socket},
            {"DISPLAY", ""},
            {"SDL_VIDEODRIVER", ""}};
}

std::string WaylandCompositor::ClientEnvironmentCommand() const {
    std::string command = "env";
    // The map is sorted by name, so both -u options (DISPLAY, SDL_VIDEODRIVER) come before the
    // assignments (WAYLAND_DISPLAY, XDG_RUNTIME_DIR). env needs that order: after an assignment it
    // would take -u for the program to run.
    for (const auto& [name, value] : ClientEnvironment()) {
        command += value.empty() ? " -u " + name : " " + name + "=" + value;
    }
    return command;
}

}  // namespace testsupport
