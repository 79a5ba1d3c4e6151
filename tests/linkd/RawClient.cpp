#include "RawClient.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "tessel/wire/Frame.h"

namespace linkdtest {

namespace wire = tessel::wire;

RawClient::RawClient(const std::filesystem::path& socket) {
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

RawClient::~RawClient() {
    ::close(fd);
}

void RawClient::Send(const std::string& bytes) const {
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
}

void RawClient::SendRequest(const wire::Request& request) const {
    std::string frame;
    wire::AppendFrame(frame, wire::EncodeRequest(request));
    Send(frame);
}

bool RawClient::HasReply() const {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1;
}

std::size_t RawClient::ReadSome(std::size_t most) const {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, 20000) != 1) {
        return 0;
    }
    std::string into(most, '\0');
    const ssize_t got = ::recv(fd, into.data(), most, 0);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool RawClient::ClosedByDaemon() const {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, 20000) != 1) {
        return false;
    }
    // A close with our request still unread reaches us as a reset.
    char byte;
    const ssize_t got = ::recv(fd, &byte, 1, 0);
    return got == 0 || (got < 0 && errno == ECONNRESET);
}

wire::Reply RawClient::OpenProject(const std::u16string& server, const std::u16string& path) const {
    wire::Request open;
    open.operation = wire::Operation::kOpenProject;
    open.server = server;
    open.path = path;
    SendRequest(open);
    return Receive();
}

wire::Reply RawClient::Receive() const {
    unsigned char header[wire::kFrameHeaderBytes];
    ReadExactly(reinterpret_cast<char*>(header), sizeof header);
    std::string payload(wire::ReadFrameLength(header), '\0');
    ReadExactly(payload.data(), payload.size());
    return wire::DecodeReply(payload);
}

void RawClient::ReadExactly(char* into, std::size_t size) const {
    while (size > 0) {
        const ssize_t got = ::recv(fd, into, size, 0);
        if (got <= 0) {
            throw std::runtime_error("the daemon closed the connection");
        }
        into += got;
        size -= static_cast<std::size_t>(got);
    }
}

}  // namespace linkdtest
