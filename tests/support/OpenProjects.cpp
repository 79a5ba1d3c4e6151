/*
 * Sums the open project counts of a server list, asking HasBackend first and ignoring each pair's
 * number.
 */
#include "support/OpenProjects.h"

namespace testsupport {

std::size_t OpenProjects(const std::vector<std::pair<tessel::Server, std::int32_t>>& servers) {
    std::size_t open = 0;
    for (const auto& [server, number] : servers) {
        if (server.HasBackend()) {
            open += server.GetOpenProjectCount();
        }
    }
    return open;
}

}  // namespace testsupport
