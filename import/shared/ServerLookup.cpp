#include "tesselui/ServerLookup.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tesselui {

namespace {

bool ListsExtension(const tessel::Server& server, const std::u16string& extension) {
    const std::vector<std::u16string> extensions = server.GetProjectExtensions();
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

}  // namespace

tessel::Server FindServerForProject(ServerList& servers,
                                    const moxcore::filesupport::File& projectFile) {
    const std::u16string extension = projectFile.GetExtension(true);
    for (const auto& entry : servers) {
        if (ListsExtension(entry.first, extension)) {
            return entry.first;
        }
    }
    return tessel::Server();
}

}  // namespace tesselui
