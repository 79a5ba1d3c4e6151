#include "support/DisplayTools.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace testsupport {

std::string CommandOutput(const std::string& command) {
    std::string text;
    if (FILE* out = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, out) != nullptr) {
            text += buffer;
        }
        pclose(out);
    }
    return text;
}

bool AwaitCondition(const std::function<bool()>& condition, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

WindowManager::WindowManager(const std::string& display, std::chrono::milliseconds patience) {
    process = fork();
    if (process == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (process < 0) {
        throw std::runtime_error("cannot start openbox");
    }
    // Running once it has announced itself on the root window.
    if (!AwaitCondition(
            [&] {
                return CommandOutput("DISPLAY=" + display +
                                     " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
                           .find("window id") != std::string::npos;
            },
            patience)) {
        Stop();
        throw std::runtime_error(
            "openbox did not come up: install the openbox and x11-utils packages");
    }
}

WindowManager::~WindowManager() {
    Stop();
}

void WindowManager::Stop() {
    if (process > 0) {
        kill(process, SIGTERM);
        waitpid(process, nullptr, 0);
        process = -1;
    }
}

}  // namespace testsupport
