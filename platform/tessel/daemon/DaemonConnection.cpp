#include "DaemonConnection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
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
    Touch();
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
    state = State::kWriting;
    Touch();
    try {
        answer = handler.Answer(wire::DecodeRequest(payload));
    } catch (const wire::MalformedMessage& error) {
        Close(std::string("malformed message: ") + error.what());
        return;
    } catch (const std::exception& error) {
        Close(std::string("failed to answer: ") + error.what());
        return;
    }
    asio::async_write(socket, asio::buffer(answer),
                      [self = shared_from_this()](boost::system::error_code error, std::size_t) {
                          if (error) {
                              self->Close(error.message());
                              return;
                          }
                          self->Touch();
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

void DaemonConnection::OnIdle() {
    if (closed) {
        return;
    }
    const auto quiet = std::chrono::steady_clock::now() - lastActivity;
    if (quiet < idleTimeout) {
        ArmIdleTimer(idleTimeout - quiet);
        return;
    }
    // A client between requests that holds projects is a user looking at them; closing it
    // would close them under the user.
    if (const std::size_t owned = handler.CountOwnedProjects();
        state == State::kBetweenMessages && owned != 0) {
        Log("idle, kept open: it holds " + std::to_string(owned) + " open project(s)");
        ArmIdleTimer(idleTimeout);
        return;
    }
    Close(state == State::kBetweenMessages ? "idle"
          : state == State::kReading       ? "stalled in the middle of a message"
                                           : "stalled reading its reply");
}

void DaemonConnection::Log(const std::string& message) const {
    std::cerr << "tessel-linkd: connection " << id << ": " << message << std::endl;
}

}  // namespace tessel::daemon
