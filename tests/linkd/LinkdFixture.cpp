/*
 * Gives each test its own daemon on a socket in a temporary folder, and clients that reach it
 * through that path. A separate helper writes server configurations as a property list.
 */
#include "LinkdFixture.h"

#include "moxcore/proplist/PropListXML.h"
#include "tessel/LinkError.h"

namespace linkdtest {

void WriteServersFile(const std::filesystem::path& path,
                      const std::vector<tessel::ServerConfig>& configs) {
    moxcore::proplist::PropList top;
    top.SetUInt32("TesselServers", 1);
    moxcore::proplist::PropList& servers = top.SetList("servers");
    // Entries are named server-0 up to count - 1, so two configs give count 2, server-0 and
    // server-1.
    servers.SetUInt32("count", static_cast<std::uint32_t>(configs.size()));
    for (std::size_t i = 0; i < configs.size(); ++i) {
        moxcore::proplist::PropList& entry = servers.SetList("server-" + std::to_string(i));
        entry.SetUString("name", configs[i].name);
        entry.SetUString("kind", configs[i].kind);
        entry.SetUStringArray("extensions", configs[i].extensions);
        if (!configs[i].socket.empty()) {
            entry.SetString("socket", configs[i].socket);
        }
    }
    moxcore::proplist::WritePropListFile(top, moxcore::filesupport::File(path));
}

LinkdFixture::LinkdFixture() : socket(dir.Path() / "linkd.sock") {
    StartDaemon();
}

void LinkdFixture::StartDaemon(std::vector<std::string> extraArgs) {
    // The old daemon must be gone first: the assignment alone would start the new one while the
    // old still held the socket.
    daemon.reset();
    daemon = std::make_unique<DaemonProcess>(DaemonSetup{socket, std::move(extraArgs), {}, {}});
}

tessel::Server LinkdFixture::SocketServer(const std::u16string& name) const {
    tessel::SocketServerOptions options;
    options.replyTimeout = std::chrono::seconds(10);
    return tessel::MakeSocketServer(socket.string(), name, options);
}

}  // namespace linkdtest
