/*
 * Creates one EmbeddedServer per config at construction and from then on only looks them up and
 * sums their open projects. Each server sits behind a unique_ptr and keeps its address, which
 * RequestHandler relies on when it uses the pointers from Find as keys.
 */
#include "ServedServers.h"

#include "tessel/BuiltInServers.h"

namespace tessel::daemon {

ServedServers::ServedServers(const std::vector<ServerConfig>& configs, ClientLimits limits)
    : limits(limits) {
    for (const ServerConfig& config : configs) {
        servers.push_back(
            std::make_unique<EmbeddedServer>(config.name, config.kind, config.extensions));
    }
}

std::vector<ServerConfig> ServedServers::BuiltInConfigs() {
    std::vector<ServerConfig> configs;
    for (const Server& server : GetBuiltInServers()) {
        configs.push_back({server.GetServerName(), server.GetSourceKind(),
                           server.GetProjectExtensions(), std::string()});
    }
    return configs;
}

// Compares names exactly, in config order; if two configs share a name, the first one is found.
EmbeddedServer* ServedServers::Find(const std::u16string& name) const {
    for (const auto& server : servers) {
        if (server->GetServerName() == name) {
            return server.get();
        }
    }
    return nullptr;
}

std::size_t ServedServers::CountOpenProjects() const {
    std::size_t open = 0;
    for (const auto& server : servers) {
        open += server->GetOpenProjectCount();
    }
    return open;
}

}  // namespace tessel::daemon
