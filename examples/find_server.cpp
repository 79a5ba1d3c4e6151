// Which of the host's link servers opens a project file: the first whose project extensions
// include the file's extension, compared exactly (".KINEMOPROJ" is not ".kinemoproj").
//
//   find_server FILE...
#include <moxcore/filesupport/File.h>
#include <moxcore/utility/UnicodeString.h>
#include <tessel/BuiltInServers.h>
#include <tesselui/ImportTypes.h>
#include <tesselui/ServerLookup.h>

#include <iostream>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: find_server FILE...\n";
        return 2;
    }
    tesselui::ServerList servers;
    for (const tessel::Server& server : tessel::GetBuiltInServers()) {
        servers.emplace_back(server, 0);
    }
    int found = 0;
    for (int i = 1; i < argc; ++i) {
        const moxcore::filesupport::File file{std::filesystem::path(argv[i])};
        const tessel::Server server = tesselui::FindServerForProject(servers, file);
        // No match gives a server without a backend: every call on it would throw LinkError.
        if (server.HasBackend()) {
            std::cout << argv[i] << ": " << moxcore::utility::UTF16to8(server.GetServerName())
                      << '\n';
            ++found;
        } else {
            std::cout << argv[i] << ": no server\n";
        }
    }
    return found > 0 ? 0 : 1;
}
