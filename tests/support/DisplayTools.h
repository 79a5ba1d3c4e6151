#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "support/CommandTools.h"

namespace testsupport {

// What the window tests need around a virtual display: a command's output (xprop, xwininfo,
// xdotool) and a wait for what a person would see (CommandTools.h), and a window manager.

// openbox on the X display `display` for the object's lifetime; it dies with the test process.
// What it says goes to a file in the test's temporary folder, shown when it fails to start.
class WindowManager {
public:
    // Returns once openbox has announced itself on the root window; a start that ends at once
    // is tried again, up to three times. Throws std::runtime_error, saying how each start
    // ended, when none came up within `patience` (openbox or x11-utils missing).
    WindowManager(const std::string& display, std::chrono::milliseconds patience);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

private:
    void Start();
    void Stop();

    std::string display;
    std::filesystem::path logFile;
    pid_t process = -1;
};

}  // namespace testsupport
