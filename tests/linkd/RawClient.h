#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "tessel/wire/MessageCodec.h"

namespace linkdtest {

// A connection to the daemon that sends exactly what it is given, and nothing unless told: for
// tests of malformed frames, idle clients and slow readers.
class RawClient {
public:
    explicit RawClient(const std::filesystem::path& socket);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return connected; }
    // Sends the bytes whole; a short send fails the test.
    void Send(const std::string& bytes) const;
    void SendRequest(const tessel::wire::Request& request) const;
    // True when a reply (or a close) is there to read now.
    bool HasReply() const;
    // Reads whatever is there now, up to `most` bytes, waiting up to 20 s for something.
    std::size_t ReadSome(std::size_t most) const;
    // True when the daemon closes the connection within 20 s without sending anything.
    bool ClosedByDaemon() const;
    // The next reply frame, decoded; throws when the daemon closes the connection first.
    tessel::wire::Reply Receive() const;
    // Asks `server` to open the project file at `path` and waits for the reply, whose number
    // is the project's handle when its error is 0.
    tessel::wire::Reply OpenProject(const std::u16string& server, const std::u16string& path) const;

private:
    void ReadExactly(char* into, std::size_t size) const;

    int fd = -1;
    bool connected = false;
};

}  // namespace linkdtest
