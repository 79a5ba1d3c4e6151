#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "moxcore/filesupport/File.h"
#include "tessel/Server.h"

namespace tessel {

// One link server named by a servers file. `socket` is empty for an embedded server.
struct ServerConfig {
    std::u16string name;
    std::u16string kind;
    std::vector<std::u16string> extensions;
    std::string socket;

    friend bool operator==(const ServerConfig&, const ServerConfig&) = default;
};

// Reads a servers file: a property list in the storage form with the top map "TesselServers"
// (unsigned 1) and "servers", a map of "count" (unsigned) and "server-0".."server-N-1"; each
// server a map of "name" (ustring, not empty, unique in the file), "kind" (ustring),
// "extensions" (array of ustring, each a dot and at least one more character) and an optional
// "socket" (string). Other keys of a server map are ignored. The list keeps the file's order.
// Only a regular file of at most kMaxServersFileBytes is read. Throws moxcore::utility::Error
// naming the file and what is wrong.
inline constexpr std::uintmax_t kMaxServersFileBytes = 16u * 1024u * 1024u;
std::vector<ServerConfig> ReadServerConfig(const moxcore::filesupport::File& file);

// One Server per config, in order: an embedded server, or for a config with a socket the
// server of that name on the daemon listening there (MakeSocketServer), which then answers for
// the server's kind and extensions itself.
std::vector<Server> MakeServers(const std::vector<ServerConfig>& configs);

}  // namespace tessel
