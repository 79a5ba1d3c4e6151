#pragma once

#include <sys/types.h>

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "DaemonConnection.h"
#include "ServedServers.h"

namespace tessel::daemon {

// The daemon's event loop. It accepts connections on the socket and serves each one until it
// closes; on SIGTERM or SIGINT it stops accepting, closes every connection (and with them every
// open project) and removes the socket: only the socket it bound itself, never one another
// daemon has bound on the same path since.
//
// The loop runs on a pool of worker threads. Each connection works on a strand of its own, so
// its requests are answered in order while a slow one (opening a big project) never holds up
// another connection's. Accepting runs on a strand too; when accepting fails (out of
// descriptors, say) it pauses for a while rather than spin, and says so once per burst.
class LinkDaemon {
public:
    // Binds the socket (the path must be free, see PrepareSocketPath) with mode 0600.
    // `workers` is the number of threads that serve; 0 picks one from the machine.
    LinkDaemon(const std::filesystem::path& socketPath, const ServedServers& servers,
               std::chrono::milliseconds idleTimeout, unsigned workers = 0);
    ~LinkDaemon();
    LinkDaemon(const LinkDaemon&) = delete;
    LinkDaemon& operator=(const LinkDaemon&) = delete;

    // Serves until a stop signal; `readyFd` is told once the loop runs.
    void Run(std::optional<int> readyFd);

private:
    using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;

    void Accept();
    void OnAccepted(boost::system::error_code error,
                    boost::asio::local::stream_protocol::socket socket);
    void PauseAccepting(const boost::system::error_code& error);
    void Shutdown(int signal);
    void Forget(std::uint64_t connection);
    // Unlinks the socket path when it still names the socket this daemon bound.
    void RemoveOwnSocket();

    const std::filesystem::path socketPath;
    const ServedServers& servers;
    const std::chrono::milliseconds idleTimeout;
    const unsigned workers;
    boost::asio::io_context io;
    Strand acceptStrand;
    boost::asio::signal_set stopSignals;
    boost::asio::local::stream_protocol::acceptor acceptor;
    boost::asio::steady_timer acceptPause;
    // The bound socket's identity, taken right after bind.
    dev_t boundDevice = 0;
    ino_t boundInode = 0;
    std::mutex removeMutex;  // Shutdown (a worker) and the destructor may both remove
    // Accept strand only.
    std::chrono::milliseconds pauseLength{0};
    std::uint64_t failedAccepts = 0;
    std::uint64_t nextConnectionId = 1;
    bool stopping = false;

    std::mutex connectionsMutex;  // guards connections: they close on their own strands
    std::map<std::uint64_t, std::shared_ptr<DaemonConnection>> connections;

    // Filled in by Shutdown, reported once every worker is done.
    std::optional<int> stopSignal;
    std::size_t connectionsAtStop = 0;
    std::atomic<std::size_t> projectsClosedAtStop{0};
};

}  // namespace tessel::daemon
