// tessel-linkd: serves link servers to other processes over a Unix-domain socket.
#include <iostream>

#include "DaemonOptions.h"
#include "LinkDaemon.h"
#include "SocketFolder.h"
#include "moxcore/filesupport/File.h"
#include "tessel/SocketServer.h"

namespace {

using namespace tessel::daemon;

std::vector<tessel::ServerConfig> ServedConfigs(const DaemonOptions& options) {
    if (!options.serversFile) {
        return ServedServers::BuiltInConfigs();
    }
    return tessel::ReadServerConfig(
        moxcore::filesupport::File(std::filesystem::path(*options.serversFile)));
}

int Serve(const DaemonOptions& options) {
    const bool defaultSocket = options.socketPath.empty();
    const std::filesystem::path socketPath = defaultSocket
                                                 ? tessel::DefaultDaemonSocketPath()
                                                 : std::filesystem::path(options.socketPath);
    const ServedServers servers(ServedConfigs(options), options.clientLimits);
    PrepareSocketPath(socketPath, defaultSocket);
    {
        LinkDaemon daemon(socketPath, servers, options.idleTimeout);
        daemon.Run(options.readyFd);
    }
    if (options.removeSocketFolder) {
        // Only an empty folder goes: anything else in it is not the daemon's.
        std::error_code ignored;
        std::filesystem::remove(socketPath.parent_path(), ignored);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const DaemonOptions options = ParseDaemonOptions(argc, argv);
        if (options.help) {
            std::cout << DaemonUsageText();
            return 0;
        }
        return Serve(options);
    } catch (const UsageError& error) {
        std::cerr << "tessel-linkd: " << error.what() << "\n" << DaemonUsageText();
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "tessel-linkd: " << error.what() << '\n';
        return 1;
    }
}
