#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

// Internal to libtessel: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace tessel {

// One blocking connection to a link daemon. Every failure throws
// LinkError(errors::kServerUnavailable); the connection is unusable after one.
class SocketConnection {
public:
    // Connects and checks that the daemon runs as this process's user or as root.
    SocketConnection(const std::string& socketPath, std::chrono::milliseconds timeout);
    ~SocketConnection();
    SocketConnection(const SocketConnection&) = delete;
    SocketConnection& operator=(const SocketConnection&) = delete;

    // True when the daemon has closed its end (or sent something nobody asked for) since the
    // last reply: the connection must not carry another request.
    bool IsClosedByPeer() const;

    void Send(std::string_view bytes);
    // The payload of the next frame; one longer than `maxPayload` fails.
    std::string ReceiveFrame(std::uint32_t maxPayload);

private:
    void CheckPeer() const;
    void WaitFor(short events, std::chrono::steady_clock::time_point deadline) const;
    void ReadExactly(char* into, std::size_t size, std::chrono::steady_clock::time_point deadline);

    int fd = -1;
    const std::chrono::milliseconds timeout;
};

}  // namespace tessel

#pragma GCC visibility pop
