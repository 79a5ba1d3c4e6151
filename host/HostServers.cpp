/*
 * Builds the numbered list of servers and answers questions about it. The servers are the built-in
 * ones, those of a file, or either set reached through a daemon started here.
 */
#include "HostServers.h"

#include <cstdint>

#include "moxcore/filesupport/File.h"
#include "tessel/BuiltInServers.h"
#include "tessel/LinkError.h"
#include "tessel/ServerConfig.h"

namespace tesselhost {

namespace {

// The built-in servers are turned into configs only for a spawned daemon; without one the
// constructor takes them directly.
std::vector<tessel::ServerConfig> ConfigsOf(const std::optional<std::string>& serversFile) {
    if (serversFile) {
        return tessel::ReadServerConfig(
            moxcore::filesupport::File(std::filesystem::path(*serversFile)));
    }
    std::vector<tessel::ServerConfig> configs;
    for (const tessel::Server& server : tessel::GetBuiltInServers()) {
        configs.push_back({server.GetServerName(), server.GetSourceKind(),
                           server.GetProjectExtensions(), std::string()});
    }
    return configs;
}

}  // namespace

HostServers::HostServers(const std::optional<std::string>& serversFile, bool spawnLinkd) {
    std::vector<tessel::Server> servers;
    if (spawnLinkd) {
        // Read before the daemon is started, so a bad servers file throws without a process having
        // been launched.
        auto configs = ConfigsOf(serversFile);
        linkd = std::make_unique<SpawnedLinkd>(serversFile);
        // All servers share the daemon's one socket, which replaces any that the file named.
        for (auto& config : configs) {
            config.socket = linkd->GetSocketPath().string();
        }
        servers = tessel::MakeServers(configs);
    } else if (serversFile) {
        servers = tessel::MakeServers(ConfigsOf(serversFile));
    } else {
        servers = tessel::GetBuiltInServers();
    }
    std::int32_t number = 0;
    for (auto& server : servers) {
        // Numbers start at 0 and follow the order of the list.
        list.emplace_back(std::move(server), number++);
    }
}

const tessel::Server* HostServers::FindByName(const std::u16string& name) const {
    for (const auto& entry : list) {
        // Names must match exactly; the first of equal names is returned.
        if (entry.first.GetServerName() == name) {
            return &entry.first;
        }
    }
    return nullptr;
}

std::size_t HostServers::CountOpenProjects() const {
    std::size_t open = 0;
    for (const auto& entry : list) {
        try {
            // A shared daemon also holds other clients' projects: not ours to count.
            open += entry.first.GetOwnOpenProjectCount();
        } catch (const tessel::LinkError&) {
            // A server that is gone holds nothing open for us.
        }
    }
    return open;
}

}  // namespace tesselhost
