/*
 * Exchanges one request at a time with the daemon over a connection that Connected() opens on
 * demand and replaces once the peer has closed it. Each new connection takes its session number
 * from a counter shared with the backend's other channels, so a number identifies one connection.
 * No method locks, so callers must hold the channel's mutex.
 */
#include "SocketChannel.h"

#include <utility>

#include "tessel/ErrorCodes.h"
#include "tessel/LinkError.h"
#include "tessel/wire/Frame.h"
#include "tessel/wire/MessageCodec.h"

namespace tessel {

SocketChannel::SocketChannel(std::string socketPath, SocketServerOptions options,
                             std::atomic<std::uint64_t>& sessions)
    : socketPath(std::move(socketPath)), options(options), sessions(sessions) {}

std::uint64_t SocketChannel::Session() {
    Connected();
    return session;
}

bool SocketChannel::IsConnected() const {
    return connection && !connection->IsClosedByPeer();
}

std::vector<wire::Reply> SocketChannel::Call(const wire::Request& request) {
    std::vector<wire::Reply> replies = CallKeepingError(request);
    // An answer of the daemon's server: the connection stays good.
    if (replies.back().error != 0) {
        throw LinkError(replies.back().error, replies.back().detail);
    }
    return replies;
}

std::vector<wire::Reply> SocketChannel::CallKeepingError(const wire::Request& request) {
    std::string frame;
    // Encoded outside the try, so a failure here leaves the connection in place.
    wire::AppendFrame(frame, wire::EncodeRequest(request));
    std::vector<wire::Reply> replies;
    try {
        SocketConnection& link = Connected();
        link.Send(frame);
        // Runs at least once, which is why callers may use front() and back() unchecked.
        do {
            replies.push_back(wire::DecodeReply(link.ReceiveFrame(wire::kMaxReplyBytes)));
        } while (replies.back().error == 0 && replies.back().more);
    } catch (const wire::MalformedMessage& error) {
        connection.reset();
        throw LinkError(errors::kServerUnavailable,
                        std::string("the link daemon sent a malformed reply: ") + error.what());
    } catch (const LinkError&) {
        // Only the transport throws in here; the connection is unusable after it.
        connection.reset();
        throw;
    }
    return replies;
}

SocketConnection& SocketChannel::Connected() {
    if (connection && connection->IsClosedByPeer()) {
        connection.reset();
    }
    if (!connection) {
        connection = std::make_unique<SocketConnection>(socketPath, options.replyTimeout);
        // Reached only if the constructor did not throw, so a failed attempt uses up no number.
        session = ++sessions;
    }
    return *connection;
}

}  // namespace tessel
