#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/signal_set.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "DaemonConnection.h"
#include "ServedServers.h"

namespace tessel::daemon {

// The daemon's event loop, on one thread: it accepts connections on the socket and serves
// each one until it closes, and on SIGTERM or SIGINT stops accepting, closes every connection
// (and with them every open project) and removes the socket.
class LinkDaemon {
public:
    // Binds the socket (the path must be free, see PrepareSocketPath) with mode 0600.
    LinkDaemon(const std::filesystem::path& socketPath, const ServedServers& servers,
               std::chrono::milliseconds idleTimeout);
    ~LinkDaemon();
    LinkDaemon(const LinkDaemon&) = delete;
    LinkDaemon& operator=(const LinkDaemon&) = delete;

    // Serves until a stop signal; `readyFd` is told once the loop runs.
    void Run(std::optional<int> readyFd);

private:
    void Accept();
    void Shutdown(int signal);

    const std::filesystem::path socketPath;
    const ServedServers& servers;
    const std::chrono::milliseconds idleTimeout;
    boost::asio::io_context io;
    boost::asio::signal_set stopSignals;
    boost::asio::local::stream_protocol::acceptor acceptor;
    std::map<std::uint64_t, std::shared_ptr<DaemonConnection>> connections;
    std::uint64_t nextConnectionId = 1;
};

}  // namespace tessel::daemon
