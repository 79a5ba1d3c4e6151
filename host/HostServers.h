#pragma once

#include <optional>
#include <string>

#include "import/ImportTypes.h"

namespace tesselhost {

// The host's link servers: the two built-in servers, or those a --servers file names, in
// the file's order. Each server's number in the list is its position.
class HostServers {
public:
    // Throws moxcore::utility::Error when the --servers file is bad.
    explicit HostServers(const std::optional<std::string>& serversFile);

    tesselui::ServerList& GetList() { return list; }
    // The server of that name, or null.
    const tessel::Server* FindByName(const std::u16string& name) const;
    // Projects still open on all of the servers.
    std::size_t CountOpenProjects() const;

private:
    tesselui::ServerList list;
};

}  // namespace tesselhost
