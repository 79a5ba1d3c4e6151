#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace testsupport {

// What the window tests need around a virtual display: a command's output (xprop, xwininfo,
// xdotool), a wait for what a person would see, and a window manager.

// Everything `command` (run by the shell) prints on stdout; empty when it cannot run.
std::string CommandOutput(const std::string& command);

// Checks `condition` every 20 ms until it holds; false when it never did within `patience`.
bool AwaitCondition(const std::function<bool()>& condition, std::chrono::milliseconds patience);

// openbox on the X display `display` for the object's lifetime; it dies with the test process.
class WindowManager {
public:
    // Returns once openbox has announced itself on the root window; throws std::runtime_error
    // when it did not within `patience` (openbox or x11-utils missing).
    WindowManager(const std::string& display, std::chrono::milliseconds patience);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

private:
    void Stop();

    pid_t process = -1;
};

}  // namespace testsupport
