#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ClientLimits.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/ServerConfig.h"

namespace tessel::daemon {

// The embedded servers a daemon serves, found by name.
class ServedServers {
public:
    // One embedded server per config; the configs' sockets are ignored. Each connection may
    // hold what `limits` allows.
    explicit ServedServers(const std::vector<ServerConfig>& configs, ClientLimits limits = {});

    // The configs of the two built-in servers.
    static std::vector<ServerConfig> BuiltInConfigs();

    // The server of that name, or null.
    EmbeddedServer* Find(const std::u16string& name) const;
    std::size_t CountOpenProjects() const;
    const ClientLimits& GetClientLimits() const { return limits; }

private:
    ClientLimits limits;
    std::vector<std::unique_ptr<EmbeddedServer>> servers;
};

}  // namespace tessel::daemon
