#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A Wayland compositor for the window tests and benchmarks, with a runtime folder of its own
// (its sockets, its log), for the object's lifetime. It dies with the process that started it
// however that ends, and nothing of it is left behind.
class WaylandCompositor {
public:
    // Both throw std::runtime_error, with what the compositor said, when it does not come up
    // within 30 s.

    // weston with its x11 backend on the X display `xDisplay`: its output shows in a window
    // there, so the display's input reaches weston's seat and the display's screen shows what
    // it draws. `scale` device pixels to a point; `width` x `height` device pixels.
    static std::unique_ptr<WaylandCompositor> NestedWeston(const std::string& xDisplay,
                                                           int scale = 1, int width = 1200,
                                                           int height = 850);
    // sway on its headless backend with no input devices and one output of `width` x
    // `height`; its IPC socket is IpcSocket(). sway refuses to run as root: under root it runs
    // as nobody.
    static std::unique_ptr<WaylandCompositor> HeadlessSway(int width = 1200, int height = 850);

    ~WaylandCompositor();
    WaylandCompositor(const WaylandCompositor&) = delete;
    WaylandCompositor& operator=(const WaylandCompositor&) = delete;

    // The environment of a client of this compositor and of no X display (an empty value
    // unsets the variable).
    std::map<std::string, std::string> ClientEnvironment() const;
    // The same as the start of a shell command: `env -u DISPLAY XDG_RUNTIME_DIR=... ...`.
    std::string ClientEnvironmentCommand() const;
    const std::filesystem::path& RuntimeFolder() const { return runtime; }
    std::filesystem::path IpcSocket() const { return runtime / "ipc.sock"; }
    std::filesystem::path LogFile() const { return runtime / "compositor.log"; }

private:
    struct Launch {
        std::vector<std::string> arguments;              // the program first
        std::map<std::string, std::string> environment;  // over the test's own
        std::string socket;                              // WAYLAND_DISPLAY of its clients
        std::vector<std::string> readyFiles;  // in the runtime folder once it takes clients
        bool asNobody = false;
    };
    WaylandCompositor(const std::string& name, int scale);
    void Start(const Launch& launch);
    void Stop();

    std::filesystem::path runtime;
    std::string socket;
    pid_t process = -1;
};

}  // namespace testsupport
