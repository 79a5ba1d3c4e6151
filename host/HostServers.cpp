#include "HostServers.h"

#include <cstdint>

#include "moxcore/filesupport/File.h"
#include "tessel/BuiltInServers.h"
#include "tessel/LinkError.h"
#include "tessel/ServerConfig.h"

namespace tesselhost {

HostServers::HostServers(const std::optional<std::string>& serversFile) {
    std::vector<tessel::Server> servers;
    if (serversFile) {
        servers = tessel::MakeServers(tessel::ReadServerConfig(
            moxcore::filesupport::File(std::filesystem::path(*serversFile))));
    } else {
        servers = tessel::GetBuiltInServers();
    }
    std::int32_t number = 0;
    for (auto& server : servers) {
        list.emplace_back(std::move(server), number++);
    }
}

const tessel::Server* HostServers::FindByName(const std::u16string& name) const {
    for (const auto& entry : list) {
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
            open += entry.first.GetOpenProjectCount();
        } catch (const tessel::LinkError&) {
            // A server that is gone holds nothing open for us.
        }
    }
    return open;
}

}  // namespace tesselhost
