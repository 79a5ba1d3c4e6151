#include "LinkDaemon.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/post.hpp>
#include <csignal>
#include <iostream>
#include <thread>
#include <vector>

namespace tessel::daemon {

namespace asio = boost::asio;
using Local = asio::local::stream_protocol;

namespace {

// A failed accept is retried after this, doubling up to the longest pause while it keeps
// failing: out of descriptors, nothing a retry at once could change.
constexpr std::chrono::milliseconds kFirstAcceptPause{20};
constexpr std::chrono::milliseconds kLongestAcceptPause{1000};

// Binds with a umask that leaves only the owner's bits, so that the socket is never reachable
// by others, not even between bind and chmod.
Local::acceptor BindPrivately(asio::io_context& io, const std::filesystem::path& socketPath) {
    const mode_t previous = ::umask(0177);
    try {
        Local::acceptor acceptor(asio::make_strand(io), Local::endpoint(socketPath.string()));
        ::umask(previous);
        return acceptor;
    } catch (...) {
        ::umask(previous);
        throw;
    }
}

void TellReady(int fd) {
    const char ready[] = "ready\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, ready, sizeof ready - 1);
    ::close(fd);
}

// One write per line: the workers log from several threads.
void Say(const std::string& line) {
    std::cerr << ("tessel-linkd: " + line + "\n") << std::flush;
}

unsigned WorkerCount(unsigned asked) {
    if (asked != 0) {
        return asked;
    }
    // A few more than the cores: a thread busy reading a big project leaves the others free.
    return std::max(4u, std::thread::hardware_concurrency());
}

}  // namespace

LinkDaemon::LinkDaemon(const std::filesystem::path& socketPath, const ServedServers& servers,
                       std::chrono::milliseconds idleTimeout, unsigned workers)
    : socketPath(socketPath),
      servers(servers),
      idleTimeout(idleTimeout),
      workers(WorkerCount(workers)),
      acceptStrand(asio::make_strand(io)),
      stopSignals(acceptStrand, SIGTERM, SIGINT),
      acceptor(BindPrivately(io, socketPath)),
      acceptPause(acceptStrand) {
    ::chmod(socketPath.c_str(), 0600);
    struct stat status {};
    if (::lstat(socketPath.c_str(), &status) == 0) {
        boundDevice = status.st_dev;
        boundInode = status.st_ino;
    }
}

LinkDaemon::~LinkDaemon() {
    RemoveOwnSocket();
}

void LinkDaemon::RemoveOwnSocket() {
    std::lock_guard lock(removeMutex);
    struct stat status {};
    // Once the path stops answering here, a new daemon may bind it: that socket is not ours.
    if (boundInode == 0 || ::lstat(socketPath.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode) ||
        status.st_dev != boundDevice || status.st_ino != boundInode) {
        return;
    }
    ::unlink(socketPath.c_str());
    boundInode = 0;
}

void LinkDaemon::Run(std::optional<int> readyFd) {
    std::signal(SIGPIPE, SIG_IGN);
    stopSignals.async_wait([this](boost::system::error_code error, int signal) {
        if (!error) {
            Shutdown(signal);
        }
    });
    asio::post(acceptStrand, [this] { Accept(); });
    Say("listening on " + socketPath.string());
    if (readyFd) {
        TellReady(*readyFd);
    }
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < workers; ++i) {
        threads.emplace_back([this] { io.run(); });
    }
    io.run();
    for (auto& thread : threads) {
        thread.join();
    }
    if (stopSignal) {
        Say("signal " + std::to_string(*stopSignal) + ": stopped; closed " +
            std::to_string(projectsClosedAtStop.load()) + " open project(s) of " +
            std::to_string(connectionsAtStop) + " connection(s)");
    }
}

void LinkDaemon::Accept() {
    acceptor.async_accept(asio::make_strand(io),
                          [this](boost::system::error_code error, Local::socket socket) {
                              OnAccepted(error, std::move(socket));
                          });
}

void LinkDaemon::OnAccepted(boost::system::error_code error, Local::socket socket) {
    if (error == asio::error::operation_aborted || stopping) {
        return;
    }
    if (error) {
        PauseAccepting(error);
        return;
    }
    if (failedAccepts != 0) {
        Say("accepting again after " + std::to_string(failedAccepts) + " failed attempt(s)");
        failedAccepts = 0;
        pauseLength = std::chrono::milliseconds(0);
    }
    const std::uint64_t id = nextConnectionId++;
    auto connection =
        std::make_shared<DaemonConnection>(std::move(socket), id, servers, idleTimeout,
                                           [this](std::uint64_t closed) { Forget(closed); });
    {
        std::lock_guard lock(connectionsMutex);
        connections.emplace(id, connection);
    }
    connection->Start();
    Accept();
}

void LinkDaemon::PauseAccepting(const boost::system::error_code& error) {
    if (failedAccepts++ == 0) {
        std::size_t open = 0;
        {
            std::lock_guard lock(connectionsMutex);
            open = connections.size();
        }
        Say("accept: " + error.message() + "; pausing new connections, serving the " +
            std::to_string(open) + " open one(s)");
    }
    pauseLength = std::clamp(pauseLength * 2, kFirstAcceptPause, kLongestAcceptPause);
    acceptPause.expires_after(pauseLength);
    acceptPause.async_wait([this](boost::system::error_code waitError) {
        if (!waitError && !stopping) {
            Accept();
        }
    });
}

void LinkDaemon::Forget(std::uint64_t connection) {
    std::lock_guard lock(connectionsMutex);
    connections.erase(connection);
}

void LinkDaemon::Shutdown(int signal) {
    stopping = true;
    boost::system::error_code ignored;
    acceptor.close(ignored);
    acceptPause.cancel();
    std::map<std::uint64_t, std::shared_ptr<DaemonConnection>> open;
    {
        std::lock_guard lock(connectionsMutex);
        open = connections;
    }
    stopSignal = signal;
    connectionsAtStop = open.size();
    // Each connection closes on its own strand, after the request it may be answering; the
    // workers run out of work once the last one has.
    for (const auto& [id, connection] : open) {
        connection->CloseSoon([this](std::size_t projects) { projectsClosedAtStop += projects; });
    }
    RemoveOwnSocket();
}

}  // namespace tessel::daemon
