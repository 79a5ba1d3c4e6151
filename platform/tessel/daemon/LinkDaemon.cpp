#include "LinkDaemon.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <iostream>

namespace tessel::daemon {

namespace asio = boost::asio;
using Local = asio::local::stream_protocol;

namespace {

// Binds with a umask that leaves only the owner's bits, so that the socket is never reachable
// by others, not even between bind and chmod.
Local::acceptor BindPrivately(asio::io_context& io, const std::filesystem::path& socketPath) {
    const mode_t previous = ::umask(0177);
    try {
        Local::acceptor acceptor(io, Local::endpoint(socketPath.string()));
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

}  // namespace

LinkDaemon::LinkDaemon(const std::filesystem::path& socketPath, const ServedServers& servers,
                       std::chrono::milliseconds idleTimeout)
    : socketPath(socketPath),
      servers(servers),
      idleTimeout(idleTimeout),
      stopSignals(io, SIGTERM, SIGINT),
      acceptor(BindPrivately(io, socketPath)) {
    ::chmod(socketPath.c_str(), 0600);
}

LinkDaemon::~LinkDaemon() {
    std::error_code ignored;
    std::filesystem::remove(socketPath, ignored);
}

void LinkDaemon::Run(std::optional<int> readyFd) {
    std::signal(SIGPIPE, SIG_IGN);
    stopSignals.async_wait([this](boost::system::error_code error, int signal) {
        if (!error) {
            Shutdown(signal);
        }
    });
    Accept();
    std::cerr << "tessel-linkd: listening on " << socketPath.string() << std::endl;
    if (readyFd) {
        TellReady(*readyFd);
    }
    io.run();
}

void LinkDaemon::Accept() {
    acceptor.async_accept([this](boost::system::error_code error, Local::socket socket) {
        if (error == asio::error::operation_aborted || !acceptor.is_open()) {
            return;
        }
        if (!error) {
            const std::uint64_t id = nextConnectionId++;
            auto connection = std::make_shared<DaemonConnection>(
                std::move(socket), id, servers, idleTimeout,
                [this](std::uint64_t closed) { connections.erase(closed); });
            connections.emplace(id, connection);
            connection->Start();
        } else {
            std::cerr << "tessel-linkd: accept: " << error.message() << std::endl;
        }
        Accept();
    });
}

void LinkDaemon::Shutdown(int signal) {
    boost::system::error_code ignored;
    acceptor.close(ignored);
    std::size_t projects = 0;
    // Closing a connection removes it from the map: work on a copy.
    const auto open = connections;
    for (const auto& [id, connection] : open) {
        projects += connection->Close("");
    }
    std::cerr << "tessel-linkd: signal " << signal << ": stopped; closed " << projects
              << " open project(s) of " << open.size() << " connection(s)" << std::endl;
    std::error_code removeError;
    std::filesystem::remove(socketPath, removeError);
    io.stop();
}

}  // namespace tessel::daemon
