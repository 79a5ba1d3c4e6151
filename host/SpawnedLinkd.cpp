#include "SpawnedLinkd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace tesselhost {

namespace {

// TESSEL_LINKD names it; else it stands beside tessel-host (installed); else in the build tree.
std::filesystem::path FindLinkd() {
    if (const char* named = std::getenv("TESSEL_LINKD"); named != nullptr && *named != '\0') {
        return named;
    }
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && std::filesystem::exists(self.parent_path() / "tessel-linkd")) {
        return self.parent_path() / "tessel-linkd";
    }
    return TESSEL_LINKD_BUILD_PATH;
}

std::filesystem::path MakePrivateFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string pattern = (runtime != nullptr && *runtime == '/' ? std::string(runtime) : "/tmp") +
                          "/tessel-host-XXXXXX";
    // mkdtemp makes the folder with mode 0700.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a folder for the link daemon's socket");
    }
    return pattern;
}

[[noreturn]] void ExecLinkd(const std::filesystem::path& linkd, std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    // The host's fault rules are for its own handles: the daemon would apply them a second
    // time to the calls it serves, so it starts without them.
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "TESSEL_FAULTS=", 14) != 0) {
            envp.push_back(*entry);
        }
    }
    envp.push_back(nullptr);
    ::execve(linkd.c_str(), argv.data(), envp.data());
    ::_exit(127);
}

// True once the daemon wrote "ready" on the pipe (it closes the pipe either way).
bool AwaitReady(int fd) {
    std::string got;
    pollfd entry{fd, POLLIN, 0};
    while (got.size() < 6 && ::poll(&entry, 1, 30000) > 0) {
        char buffer[8];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got == "ready\n";
}

}  // namespace

SpawnedLinkd::SpawnedLinkd(const std::optional<std::string>& serversFile)
    : folder(MakePrivateFolder()), socketPath(folder / "linkd.sock") {
    const std::filesystem::path linkd = FindLinkd();
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        std::filesystem::remove_all(folder);
        throw std::runtime_error("cannot make a pipe for the link daemon");
    }
    std::vector<std::string> args = {linkd.string(),           "--socket",
                                     socketPath.string(),      "--ready-fd",
                                     std::to_string(ready[1]), "--remove-socket-folder"};
    if (serversFile) {
        args.insert(args.end(), {"--servers", *serversFile});
    }
    const pid_t host = ::getpid();
    pid = ::fork();
    if (pid == 0) {
        // The daemon is the host's alone: however the host ends, even killed, the daemon is
        // told to stop (and then removes its socket and folder). A host gone before this took
        // effect is seen by the parent's pid.
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != host) {
            ::_exit(127);
        }
        ::fcntl(ready[1], F_SETFD, 0);
        ExecLinkd(linkd, args);
    }
    ::close(ready[1]);
    const bool started = pid > 0 && AwaitReady(ready[0]);
    ::close(ready[0]);
    if (!started) {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        std::filesystem::remove_all(folder);
        throw std::runtime_error("the link daemon " + linkd.string() + " did not start");
    }
    std::cerr << "tessel-host: tessel-linkd (pid " << pid << ") serves on " << socketPath.string()
              << std::endl;
}

SpawnedLinkd::~SpawnedLinkd() {
    ::kill(pid, SIGTERM);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace tesselhost
