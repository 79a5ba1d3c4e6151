#include "DaemonConnection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <iostream>

#include "tessel/wire/MessageCodec.h"

namespace tessel::daemon {

namespace asio = boost::asio;

DaemonConnection::DaemonConnection(Socket socket, std::uint64_t id, const ServedServers& servers,
                                   std::chrono::milliseconds idleTimeout, ClosedCallback onClosed)
    : socket(std::move(socket)),
      idleTimer(this->socket.get_executor()),
      id(id),
      idleTimeout(idleTimeout),
      onClosed(std::move(onClosed)),
      handler(servers) {}

void DaemonConnection::Start() {
    asio::dispatch(socket.get_executor(), [self = shared_from_this()] { self->Serve(); });
}

void DaemonConnection::CloseSoon(std::function<void(std::size_t projects)> done) {
    asio::post(socket.get_executor(), [self = shared_from_this(), done = std::move(done)] {
        done(self->Close("the daemon stops"));
    });
}

void DaemonConnection::Serve() {
    if (!PeerIsThisUser()) {
        Close("refused");
        return;
    }
    Touch();
    ArmIdleTimer(idleTimeout);
    ReadHeader();
}

std::size_t DaemonConnection::Close(const std::string& why) {
    if (closed) {
        return 0;
    }
    closed = true;
    const std::size_t projects = handler.CloseAll();
    // A client that leaves cleanly is worth a line only when its going closed projects.
    if (!why.empty() || projects != 0) {
        Log("closed (" + (why.empty() ? std::string("the client left") : why) + ")" +
            (projects != 0 ? ", " + std::to_string(projects) + " open project(s) closed" : ""));
    }
    boost::system::error_code ignored;
    idleTimer.cancel();
    socket.close(ignored);
    if (onClosed) {
        // The callback may drop the daemon's reference: keep this alive until it returns.
        const auto self = shared_from_this();
        std::exchange(onClosed, nullptr)(id);
    }
    return projects;
}

bool DaemonConnection::PeerIsThisUser() {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(socket.native_handle(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) {
        Log("cannot read the peer's credentials");
        return false;
    }
    if (peer.uid != ::geteuid()) {
        Log("a peer of uid " + std::to_string(peer.uid) + " (pid " + std::to_string(peer.pid) +
            ") is another user");
        return false;
    }
    return true;
}

void DaemonConnection::ReadHeader() {
    state = State::kBetweenMessages;
    asio::async_read(socket, asio::buffer(header),
                     [self = shared_from_this()](boost::system::error_code error, std::size_t) {
                         if (error) {
                             self->Close(error == asio::error::eof ? "" : error.message());
                             return;
                         }
                         self->Touch();
                         self->ReadPayload(wire::ReadFrameLength(self->header));
                     });
}

void DaemonConnection::ReadPayload(std::uint32_t length) {
    if (length > wire::kMaxRequestBytes) {
        Close("a message of " + std::to_string(length) + " bytes is over the limit of " +
              std::to_string(wire::kMaxRequestBytes));
        return;
    }
    state = State::kReading;
    payload.assign(length, '\0');
    asio::async_read(
        socket, asio::buffer(payload),
        [self = shared_from_this()](boost::system::error_code error, std::size_t) {
            if (error) {
                self->Close(error == asio::error::eof ? "message cut short" : error.message());
                return;
            }
            self->AnswerPayload();
        });
}

void DaemonConnection::AnswerPayload() {
    state = State::kAnswering;
    try {
        answer = handler.Answer(wire::DecodeRequest(payload));
    } catch (const wire::MalformedMessage& error) {
        Close(std::string("malformed message: ") + error.what());
        return;
    } catch (const std::exception& error) {
        Close(std::string("failed to answer: ") + error.what());
        return;
    }
    // The client's wait for its reply starts now, not when the request came in.
    state = State::kWriting;
    answerWritten = 0;
    Touch();
    WriteAnswer();
}

void DaemonConnection::WriteAnswer() {
    // Piece by piece, so that a client reading a long reply slowly but steadily is seen to be
    // reading.
    socket.async_write_some(
        asio::buffer(answer.data() + answerWritten, answer.size() - answerWritten),
        [self = shared_from_this()](boost::system::error_code error, std::size_t written) {
            if (error) {
                self->Close(error.message());
                return;
            }
            self->Touch();
            self->answerWritten += written;
            if (self->answerWritten < self->answer.size()) {
                self->WriteAnswer();
                return;
            }
            self->answer.clear();
            self->ReadHeader();
        });
}

void DaemonConnection::ArmIdleTimer(std::chrono::steady_clock::duration after) {
    idleTimer.expires_after(after);
    idleTimer.async_wait([self = shared_from_this()](boost::system::error_code error) {
        if (!error) {
            self->OnIdle();
        }
    });
}

bool DaemonConnection::LooksIdle() const {
    if (closed || state == State::kAnswering) {
        return false;
    }
    // A client between requests that holds projects is a user looking at them; closing it
    // would close them under the user.
    if (state == State::kBetweenMessages && handler.CountOwnedProjects() != 0) {
        return false;
    }
    return std::chrono::steady_clock::now() - lastActivity >= idleTimeout;
}

void DaemonConnection::OnIdle() {
    if (closed) {
        return;
    }
    if (const std::size_t owned = handler.CountOwnedProjects();
        state == State::kBetweenMessages && owned != 0 &&
        std::chrono::steady_clock::now() - lastActivity >= idleTimeout) {
        Log("idle, kept open: it holds " + std::to_string(owned) + " open project(s)");
    }
    if (!LooksIdle()) {
        const auto quiet = std::chrono::steady_clock::now() - lastActivity;
        ArmIdleTimer(quiet < idleTimeout ? idleTimeout - quiet : idleTimeout);
        return;
    }
    // Completions that a busy daemon has not yet delivered run before this.
    asio::post(socket.get_executor(), [self = shared_from_this()] { self->ConfirmIdle(); });
}

void DaemonConnection::ConfirmIdle() {
    if (closed) {
        return;
    }
    if (HasUnreadInput()) {
        Touch();
    }
    if (!LooksIdle()) {
        ArmIdleTimer(idleTimeout);
        return;
    }
    Close(IdleReason());
}

bool DaemonConnection::HasUnreadInput() {
    if (state != State::kBetweenMessages && state != State::kReading) {
        return false;
    }
    boost::system::error_code error;
    return socket.available(error) > 0 && !error;
}

const char* DaemonConnection::IdleReason() const {
    switch (state) {
        case State::kBetweenMessages:
            return "idle";
        case State::kReading:
            return "stalled in the middle of a message";
        default:
            return "stalled reading its reply";
    }
}

void DaemonConnection::Log(const std::string& message) const {
    // One write, so that the lines of connections on other threads never interleave.
    std::cerr << ("tessel-linkd: connection " + std::to_string(id) + ": " + message + "\n")
              << std::flush;
}

}  // namespace tessel::daemon
