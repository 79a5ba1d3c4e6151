#pragma once

#include <memory>
#include <optional>
#include <string>

#include "SpawnedLinkd.h"
#include "tesselui/ImportTypes.h"

namespace tesselhost {

// The host's link servers: the two built-in servers, or those a --servers file names, in
// the file's order. Each server's number in the list is its position. With `spawnLinkd` the
// host starts a tessel-linkd of its own that serves those servers, reaches all of them through
// it, and stops it when this object goes.
class HostServers {
public:
    // Throws moxcore::utility::Error when the --servers file is bad, std::runtime_error when
    // the daemon does not start.
    explicit HostServers(const std::optional<std::string>& serversFile, bool spawnLinkd = false);

    tesselui::ServerList& GetList() { return list; }
    // The server of that name, or null.
    const tessel::Server* FindByName(const std::u16string& name) const;
    // Projects that the host's own connections still hold open on its servers.
    std::size_t CountOpenProjects() const;

private:
    // Declared first so that it goes last, after the servers' connections.
    std::unique_ptr<SpawnedLinkd> linkd;
    tesselui::ServerList list;
};

}  // namespace tesselhost
