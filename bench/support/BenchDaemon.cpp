/*
 * Runs tessel-linkd as a child process and hands out servers that reach it through a socket path.
 * The constructor forks and execs the program, then blocks on a pipe until the child reports
 * ready, so Kinemo is called only on a started daemon. The destructor sends SIGTERM and reaps the
 * child.
 */
#include "support/BenchDaemon.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

#include "tessel/SocketServer.h"

namespace benchsupport {

namespace fs = std::filesystem;

namespace {

fs::path FindLinkd() {
    if (const char* named = std::getenv("TESSEL_LINKD")) {
        return named;
    }
    // A benchmark at /b/bench/x looks for /b/platform/tessel/daemon/tessel-linkd.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "platform" / "tessel" /
           "daemon" / "tessel-linkd";
}

}  // namespace

BenchDaemon::BenchDaemon(fs::path socketPath) : socket(std::move(socketPath)) {
    int ready[2];
    if (::pipe(ready) != 0) {
        throw std::runtime_error("pipe");
    }
    const std::string linkd = FindLinkd().string();
    pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        ::execl(linkd.c_str(), linkd.c_str(), "--socket", socket.c_str(), "--ready-fd", fd.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    char got[8] = {};
    pollfd entry{ready[0], POLLIN, 0};
    // The parent's write end is closed by now, so a child that exits early ends the wait with a
    // short read instead of using up the 20 seconds.
    const bool started = ::poll(&entry, 1, 20000) == 1 && ::read(ready[0], got, 6) == 6;
    ::close(ready[0]);
    if (!started) {
        throw std::runtime_error("tessel-linkd did not start: " + linkd);
    }
}

BenchDaemon::~BenchDaemon() {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

tessel::Server BenchDaemon::Kinemo() const {
    return tessel::MakeSocketServer(socket.string(), u"Kinemo");
}

}  // namespace benchsupport
