/*
 * Forks tessel-linkd, holds the parent until the child reports readiness through a pipe, and
 * afterwards signals it, reaps it and reads its log. The child applies the setup between fork and
 * exec, so the test process keeps its own environment, limits and user. Its stderr goes to a file,
 * which can still be read after the exit. The waited flag links the later calls: once the child is
 * reaped, its pid is no longer used.
 */
#include "DaemonProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "TesselTestSupport.h"

namespace linkdtest {

namespace {

// Runs in the forked child and leaves only by exec or _exit, so the parent's exit handlers do not
// run twice. Status 126 means the setup failed, 127 that exec did.
[[noreturn]] void RunDaemon(const DaemonSetup& setup, int readyFd, const std::string& stderrFile) {
    // Opened before the user changes, so a daemon run as another user inherits a log it need not
    // be able to create.
    const int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (err >= 0) {
        ::dup2(err, STDERR_FILENO);
    }
    for (const auto& [name, value] : setup.extraEnv) {
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    if (setup.openFileLimit) {
        const rlimit limit{*setup.openFileLimit, *setup.openFileLimit};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            ::_exit(126);
        }
    }
    // The group goes first: after setuid gives up root, setgid would be refused.
    if (setup.runAsUid && (::setgid(*setup.runAsUid) != 0 || ::setuid(*setup.runAsUid) != 0)) {
        ::_exit(126);
    }
    std::vector<std::string> args = {TESSEL_LINKD_PATH};
    if (!setup.socket.empty()) {
        args.insert(args.end(), {"--socket", setup.socket.string()});
    }
    args.insert(args.end(), setup.extraArgs.begin(), setup.extraArgs.end());
    args.insert(args.end(), {"--ready-fd", std::to_string(readyFd)});
    // Pointers are taken only once args is complete, as a later insert could move the strings.
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// True once the daemon wrote "ready"; false when it ended (or said nothing for 20 s).
bool AwaitReady(int readFd) {
    // Reads until the end of the pipe, so the daemon must close its end after the word. The 20 s
    // apply to each wait.
    std::string got;
    pollfd entry{readFd, POLLIN, 0};
    while (::poll(&entry, 1, 20000) > 0) {
        char buffer[16];
        const ssize_t n = ::read(readFd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got == "ready\n";
}

}  // namespace

DaemonProcess::DaemonProcess(DaemonSetup setup) {
    static int started = 0;
    stderrFile =
        std::filesystem::temp_directory_path() /
        ("tessel-linkd-" + std::to_string(::getpid()) + "-" + std::to_string(++started) + ".log");
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe");
    }
    pid = ::fork();
    if (pid == 0) {
        // The daemon's end must survive exec.
        ::fcntl(ready[1], F_SETFD, 0);
        ::close(ready[0]);
        RunDaemon(setup, ready[1], stderrFile.string());
    }
    ::close(ready[1]);
    // The parent's write end is closed by now; otherwise the pipe would never report its end.
    const bool isReady = AwaitReady(ready[0]);
    ::close(ready[0]);
    // A constructor that throws gets no destructor call, so the child is reaped and the log
    // removed here.
    if (!isReady) {
        const int status = Wait();
        const std::string why = Stderr();
        std::filesystem::remove(stderrFile);
        throw std::runtime_error("tessel-linkd did not start (status " + std::to_string(status) +
                                 "): " + why);
    }
}

DaemonProcess::~DaemonProcess() {
    if (!waited) {
        Signal(SIGKILL);
        Wait();
    }
    std::error_code ignored;
    std::filesystem::remove(stderrFile, ignored);
}

void DaemonProcess::Signal(int signal) const {
    // A reaped pid may already belong to another process.
    if (!waited) {
        ::kill(pid, signal);
    }
}

int DaemonProcess::Wait() {
    if (waited) {
        // The status can be collected once; later calls get -1.
        return -1;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    waited = true;
    // An exit with 3 gives 3, a death by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string DaemonProcess::Stderr() const {
    return tesseltest::ReadBytes(stderrFile);
}

bool DaemonProcess::AwaitStderr(const std::function<bool(const std::string&)>& done,
                                std::chrono::milliseconds limit) const {
    // Watching starts before the first look at the file, so a write between the look and the poll
    // still wakes it.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, stderrFile.c_str(), IN_MODIFY) < 0) {
        throw std::runtime_error("cannot watch the daemon's stderr file");
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool held = done(Stderr());
    while (!held) {
        // Recomputed each round, so a daemon that keeps writing cannot stretch the limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd changed{watch, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&changed, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        // Takes the queued events away; otherwise the next poll would return at once.
        alignas(inotify_event) char events[4096];
        (void)!::read(watch, events, sizeof events);
        held = done(Stderr());
    }
    ::close(watch);
    return held;
}

uid_t NobodyUid() {
    const passwd* entry = ::getpwnam("nobody");
    return entry != nullptr ? entry->pw_uid : 65534;
}

}  // namespace linkdtest
