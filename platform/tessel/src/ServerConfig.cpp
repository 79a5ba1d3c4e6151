/*
 * Turns a servers file into Server handles in two steps: ReadServerConfig parses and checks the
 * whole file, then MakeServers builds a handle for each entry. The checks are strict, so one bad
 * entry rejects the file and no partial list comes out. Failures start as plain exceptions that
 * name at most the entry, and ReadServerConfig puts the file's path in front of them at the end.
 */
#include "tessel/ServerConfig.h"

#include <exception>
#include <set>
#include <string>

#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/Error.h"
#include "moxcore/utility/UnicodeString.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/SocketServer.h"

namespace tessel {

using moxcore::proplist::PropList;
using moxcore::utility::ThrowError;
using moxcore::utility::UTF16to8;

namespace {

// Reads one entry; `where` names it ("server-2") in messages, which the caller prefixes.
class ServerEntryReader {
public:
    ServerEntryReader(const PropList& entry, std::string where) : entry(entry), where(where) {}

    ServerConfig Read() const {
        ServerConfig config;
        config.name = RequireUString("name");
        if (config.name.empty()) {
            Fail("\"name\" is empty");
        }
        config.kind = RequireUString("kind");
        config.extensions = RequireExtensions();
        // The key is optional, and MakeServers takes an empty socket to mean an embedded server. A
        // value of the wrong type therefore has to fail here, or the entry would quietly become an
        // embedded server.
        if (entry.Has("socket")) {
            const std::string* socket = entry.GetString("socket");
            if (socket == nullptr) {
                Fail("\"socket\" is not a string");
            }
            config.socket = *socket;
        }
        return config;
    }

private:
    std::u16string RequireUString(const std::string& key) const {
        const std::u16string* value = entry.GetUString(key);
        if (value == nullptr) {
            Fail("\"" + key + "\" is missing or not a ustring");
        }
        return *value;
    }

    std::vector<std::u16string> RequireExtensions() const {
        const auto* extensions = entry.GetUStringArray("extensions");
        if (extensions == nullptr) {
            Fail("\"extensions\" is missing or not an array of ustring");
        }
        for (const std::u16string& extension : *extensions) {
            // The size test comes first because front() needs a character. It also refuses a lone
            // dot: ".c" passes, while "", "." and "c" do not.
            if (extension.size() < 2 || extension.front() != u'.') {
                Fail("extension \"" + UTF16to8(extension) + "\" does not start with a dot");
            }
        }
        return *extensions;
    }

    [[noreturn]] void Fail(const std::string& why) const {
        throw std::runtime_error(where + ": " + why);
    }

    // A reference, so the entry must outlive the reader. In ReadServers the reader is a temporary
    // used within one statement.
    const PropList& entry;
    const std::string where;
};

const PropList& RequireServers(const PropList& top) {
    if (!top.Has("TesselServers")) {
        throw std::runtime_error("no \"TesselServers\" key");
    }
    const auto version = top.GetUInt32("TesselServers");
    // A result without a value is unequal to 1 as well, so a wrong type and a wrong version end in
    // the same message.
    if (version != 1u) {
        throw std::runtime_error("\"TesselServers\" is not the unsigned number 1");
    }
    const PropList* servers = top.GetList("servers");
    if (servers == nullptr) {
        throw std::runtime_error("\"servers\" is missing or not a map");
    }
    return *servers;
}

std::vector<ServerConfig> ReadServers(const PropList& servers) {
    const auto count = servers.GetUInt32("count");
    if (!count) {
        throw std::runtime_error("\"servers\" has no unsigned \"count\"");
    }
    // The map holds "count" itself plus one key per server, so a count of 2 needs a size of 3.
    // Since the loop then requires server-0 to server-(count-1), no other key can go unnoticed.
    // The sum is made in 64 bits because the largest 32-bit count would wrap to 0.
    if (std::uint64_t{*count} + 1 != servers.Size()) {
        throw std::runtime_error("\"count\" " + std::to_string(*count) +
                                 " does not match the servers");
    }
    std::vector<ServerConfig> configs;
    std::set<std::u16string> names;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const std::string key = "server-" + std::to_string(i);
        const PropList* entry = servers.GetList(key);
        if (entry == nullptr) {
            throw std::runtime_error(key + ": missing, or not a map");
        }
        configs.push_back(ServerEntryReader(*entry, key).Read());
        if (!names.insert(configs.back().name).second) {
            throw std::runtime_error(key + ": the name \"" + UTF16to8(configs.back().name) +
                                     "\" is used twice");
        }
    }
    return configs;
}

}  // namespace

std::vector<ServerConfig> ReadServerConfig(const moxcore::filesupport::File& file) {
    const std::string path = UTF16to8(file.GetPath());
    try {
        // RequireServers returns a reference into the list just read. Nesting the calls in one
        // expression keeps that list alive until ReadServers has copied what it needs.
        return ReadServers(
            RequireServers(moxcore::proplist::ReadPropListFile(file, kMaxServersFileBytes)));
    } catch (const std::exception& error) {
        // Adds the outer prefix, giving for instance: servers file P: server-1: "name" is empty.
        ThrowError("servers file " + path + ": " + error.what());
    }
}

std::vector<Server> MakeServers(const std::vector<ServerConfig>& configs) {
    std::vector<Server> servers;
    servers.reserve(configs.size());
    for (const ServerConfig& config : configs) {
        if (config.socket.empty()) {
            servers.push_back(MakeEmbeddedServer(config.name, config.kind, config.extensions));
        } else {
            // The kind and extensions of the entry are not passed on for a socket server; its
            // backend asks the daemon for both.
            servers.push_back(MakeSocketServer(config.socket, config.name));
        }
    }
    return servers;
}

}  // namespace tessel
