#include "support/DisplayTools.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace testsupport {

WindowManager::WindowManager(const std::string& display, std::chrono::milliseconds patience)
    : display(display),
      logFile(std::filesystem::path(::testing::TempDir()) /
              ("openbox-" + std::to_string(getpid()) + ".log")) {
    // openbox now and then exits with status 1 as it starts, saying nothing, while other X
    // servers and window managers start on the machine; it comes up when started again. A start
    // that ends so is tried again, a few times, each start's end reported if none comes up.
    constexpr int kStarts = 3;
    std::string ends;
    for (int start = 1; start <= kStarts; ++start) {
        Start();
        bool announced = false;
        int status = 0;
        bool ended = false;
        // Running once it has announced itself on the root window.
        AwaitCondition(
            [&] {
                announced = CommandOutput("DISPLAY=" + display +
                                          " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
                                .find("window id") != std::string::npos;
                ended = !announced && waitpid(process, &status, WNOHANG) == process;
                return announced || ended;
            },
            patience);
        if (announced) {
            return;
        }
        std::string state =
            "is still running after " + std::to_string(patience.count() / 1000) + " s";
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
        std::cerr << "openbox " << state << " as it started on " << display << "; starting it again"
                  << std::endl;
    }
    throw std::runtime_error("openbox did not come up on " + display +
                             " (install the openbox and x11-utils packages):\n" + ends +
                             "the root window's properties:\n" +
                             CommandOutput("DISPLAY=" + display + " xprop -root 2>&1"));
}

void WindowManager::Start() {
    process = fork();
    if (process == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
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
