#pragma once

#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "RequestHandler.h"
#include "tessel/wire/Frame.h"

namespace tessel::daemon {

// One client of the daemon: reads request frames, answers each in turn, and closes on the
// first fault (a peer of another user, an oversized or malformed message, a read error, an
// idle timeout). Closing closes the projects the client still had open. Asynchronous
// operations hold a reference, so the connection lives until its last one has ended.
class DaemonConnection : public std::enable_shared_from_this<DaemonConnection> {
public:
    using Socket = boost::asio::local::stream_protocol::socket;
    // Called once, when the connection has closed; `id` is the connection's.
    using ClosedCallback = std::function<void(std::uint64_t id)>;

    DaemonConnection(Socket socket, std::uint64_t id, const ServedServers& servers,
                     std::chrono::milliseconds idleTimeout, ClosedCallback onClosed);

    // Checks the peer's credentials, then serves.
    void Start();
    // Returns the number of projects it closed.
    std::size_t Close(const std::string& why);

private:
    bool PeerIsThisUser();
    void ReadHeader();
    void ReadPayload(std::uint32_t length);
    void AnswerPayload();
    // The timer runs for the connection's whole life; each expiry checks how long the
    // connection has really been quiet, since a completion may already be queued behind it.
    void ArmIdleTimer(std::chrono::steady_clock::duration after);
    void OnIdle();
    void Touch() { lastActivity = std::chrono::steady_clock::now(); }
    void Log(const std::string& message) const;

    Socket socket;
    boost::asio::steady_timer idleTimer;
    const std::uint64_t id;
    const std::chrono::milliseconds idleTimeout;
    ClosedCallback onClosed;
    RequestHandler handler;
    unsigned char header[wire::kFrameHeaderBytes] = {};
    std::string payload;
    std::string answer;
    enum class State { kBetweenMessages, kReading, kWriting };
    State state = State::kBetweenMessages;
    std::chrono::steady_clock::time_point lastActivity;
    bool closed = false;
};

}  // namespace tessel::daemon
