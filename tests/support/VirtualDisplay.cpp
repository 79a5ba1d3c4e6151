#include "support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace {

// The descriptor the server writes its display number to, in the server process.
constexpr int kDisplayFd = 3;

// Xvfb's path on PATH, found before the fork: the child of a threaded process may only make
// async-signal-safe calls, and a PATH search allocates.
std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// In the child, between fork and exec.
[[noreturn]] void RunServer(const std::string& program, std::vector<char*>& argv, int displayFd,
                            pid_t parent) {
    // Killed when the thread that started it ends, and at once if that happened already.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) {
        ::_exit(127);
    }
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::dup2(displayFd, kDisplayFd);
    // Everything else the test holds open (its output pipes among them) stays with the test.
    ::close_range(kDisplayFd + 1, ~0U, 0);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// Reads the display number the server writes once it accepts clients; empty when the server
// ended or the time ran out first.
std::string ReadDisplayNumber(int fd, int timeoutSeconds) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return {};
        }
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return {};
        }
        char buffer[16];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return {};
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    text.resize(text.find('\n'));
    return text;
}

}  // namespace

VirtualDisplay::VirtualDisplay(int width, int height, int timeoutSeconds) {
    const std::string program = FindOnPath("Xvfb");
    if (program.empty()) {
        throw std::runtime_error("Xvfb is not on PATH: install the xvfb package");
    }
    std::vector<std::string> args = {
        "Xvfb",      "-displayfd", std::to_string(kDisplayFd),
        "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
        "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe for Xvfb's display number");
    }
    const pid_t parent = ::getpid();
    server = ::fork();
    if (server == 0) {
        RunServer(program, argv, fds[1], parent);
    }
    ::close(fds[1]);
    if (server < 0) {
        ::close(fds[0]);
        throw std::runtime_error("cannot start Xvfb: fork failed");
    }
    const std::string number = ReadDisplayNumber(fds[0], timeoutSeconds);
    ::close(fds[0]);
    if (number.empty()) {
        ::kill(server, SIGKILL);
        ::waitpid(server, nullptr, 0);
        throw std::runtime_error("Xvfb did not come up within " + std::to_string(timeoutSeconds) +
                                 " s");
    }
    name = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
}

}  // namespace testsupport
