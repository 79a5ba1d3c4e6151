#include "SocketConnection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tessel/ErrorCodes.h"
#include "tessel/LinkError.h"
#include "tessel/wire/Frame.h"

namespace tessel {

namespace {

[[noreturn]] void Unavailable(const std::string& why) {
    throw LinkError(errors::kServerUnavailable, why);
}

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

}  // namespace

SocketConnection::SocketConnection(const std::string& socketPath, std::chrono::milliseconds timeout)
    : timeout(timeout) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) {
        Unavailable("the socket path \"" + socketPath + "\" is empty or too long");
    }
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        Unavailable(SystemError("socket"));
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const std::string why = SystemError("no link daemon at " + socketPath);
        ::close(fd);
        Unavailable(why);
    }
    try {
        CheckPeer();
    } catch (...) {
        ::close(fd);
        throw;
    }
}

SocketConnection::~SocketConnection() {
    ::close(fd);
}

void SocketConnection::CheckPeer() const {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) {
        Unavailable(SystemError("SO_PEERCRED"));
    }
    // Another user's daemon could serve anything under a name we trust; root could anyway.
    if (peer.uid != ::geteuid() && peer.uid != 0) {
        Unavailable("the link daemon runs as another user (uid " + std::to_string(peer.uid) + ")");
    }
}

bool SocketConnection::IsClosedByPeer() const {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) != 0;
}

void SocketConnection::Send(std::string_view bytes) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            WaitFor(POLLOUT, deadline);
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else {
            Unavailable(SystemError("the link daemon is gone"));
        }
    }
}

std::string SocketConnection::ReceiveFrame(std::uint32_t maxPayload) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    unsigned char header[wire::kFrameHeaderBytes];
    ReadExactly(reinterpret_cast<char*>(header), sizeof header, deadline);
    const std::uint32_t length = wire::ReadFrameLength(header);
    if (length > maxPayload) {
        Unavailable("the link daemon sent a frame of " + std::to_string(length) + " bytes");
    }
    std::string payload(length, '\0');
    ReadExactly(payload.data(), payload.size(), deadline);
    return payload;
}

void SocketConnection::WaitFor(short events, std::chrono::steady_clock::time_point deadline) const {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            Unavailable("the link daemon did not answer in time");
        }
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            return;
        }
        if (ready < 0 && errno != EINTR) {
            Unavailable(SystemError("poll"));
        }
    }
}

void SocketConnection::ReadExactly(char* into, std::size_t size,
                                   std::chrono::steady_clock::time_point deadline) {
    while (size > 0) {
        const ssize_t got = ::recv(fd, into, size, MSG_DONTWAIT);
        if (got > 0) {
            into += got;
            size -= static_cast<std::size_t>(got);
        } else if (got == 0) {
            Unavailable("the link daemon closed the connection");
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            WaitFor(POLLIN, deadline);
        } else if (errno != EINTR) {
            Unavailable(SystemError("the link daemon is gone"));
        }
    }
}

}  // namespace tessel
