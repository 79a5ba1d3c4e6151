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
//
// Everything a connection does runs on its socket's executor, a strand of its own; Start and
// CloseSoon may be called from any thread. The idle timeout counts only the client's own quiet
// time: the daemon's time answering, and completions still queued behind a busy daemon, are
// never held against it.
class DaemonConnection : public std::enable_shared_from_this<DaemonConnection> {
public:
    using Socket = boost::asio::local::stream_protocol::socket;
    // Called once, when the connection has closed; `id` is the connection's.
    using ClosedCallback = std::function<void(std::uint64_t id)>;

    DaemonConnection(Socket socket, std::uint64_t id, const ServedServers& servers,
                     std::chrono::milliseconds idleTimeout, ClosedCallback onClosed);

    // Checks the peer's credentials, then serves.
    void Start();
    // Closes the connection on its strand, once the request it may be answering is done, and
    // tells `done` how many projects that closed.
    void CloseSoon(std::function<void(std::size_t projects)> done);

private:
    enum class State { kBetweenMessages, kReading, kAnswering, kWriting };

    bool PeerIsThisUser();
    void Serve();
    void ReadHeader();
    void ReadPayload(std::uint32_t length);
    void AnswerPayload();
    void WriteAnswer();
    // Returns the number of projects it closed.
    std::size_t Close(const std::string& why);
    // The timer runs for the connection's whole life; each expiry checks how long the
    // connection has really been quiet.
    void ArmIdleTimer(std::chrono::steady_clock::duration after);
    void OnIdle();
    // A connection that looks idle is closed only once what is already queued on its strand
    // has run, and when no request bytes wait unread.
    void ConfirmIdle();
    bool LooksIdle() const;
    bool HasUnreadInput();
    const char* IdleReason() const;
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
    std::size_t answerWritten = 0;
    State state = State::kBetweenMessages;
    std::chrono::steady_clock::time_point lastActivity;
    bool closed = false;
};

}  // namespace tessel::daemon
