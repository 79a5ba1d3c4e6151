#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SocketConnection.h"
#include "tessel/SocketServer.h"
#include "tessel/wire/Message.h"

// Internal to libtessel: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace tessel {

// One connection to the daemon, made on demand and made again after it was lost, with one
// request in flight at a time. Each connection made gets a session number unique in the
// process (from `sessions`), since the daemon closes a connection's projects when it ends.
//
// The caller holds `mutex` for every use.
class SocketChannel {
public:
    SocketChannel(std::string socketPath, SocketServerOptions options,
                  std::atomic<std::uint64_t>& sessions);

    std::mutex mutex;

    // Connects when there is no live connection; the session of the connection in use.
    std::uint64_t Session();
    // True while a connection is up and the daemon has not closed it.
    bool IsConnected() const;
    // One round trip: all the reply's frames. Throws LinkError for an error reply; a transport
    // failure drops the connection and throws kServerUnavailable.
    std::vector<wire::Reply> Call(const wire::Request& request);
    // The same, but an error reply comes back as the last frame, after the frames before it.
    std::vector<wire::Reply> CallKeepingError(const wire::Request& request);
    void Drop() { connection.reset(); }

private:
    SocketConnection& Connected();

    const std::string socketPath;
    const SocketServerOptions options;
    std::atomic<std::uint64_t>& sessions;
    std::unique_ptr<SocketConnection> connection;
    std::uint64_t session = 0;
};

}  // namespace tessel

#pragma GCC visibility pop
