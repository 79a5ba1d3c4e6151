#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "tessel/Server.h"

namespace tessel {

struct SocketServerOptions {
    // How long a call waits for the daemon's answer before it counts the daemon as gone.
    std::chrono::milliseconds replyTimeout = std::chrono::seconds(30);
};

// A Server handle on the server `serverName` of the link daemon (tessel-linkd) that listens on
// `socketPath`. Nothing is contacted until the first call. Calls behave as on the embedded
// server, with these additions:
//
// - Every call is answered by the daemon. When the daemon cannot be reached (not running,
//   killed, not answering within the reply timeout, or run by another user than this process
//   and root), the call throws LinkError(errors::kServerUnavailable). The next call connects
//   again, so a restarted daemon serves again.
// - The daemon closes the projects of a connection when the connection ends. So a Project
//   opened before the daemon was lost is gone with it: every later call naming it (GetFile,
//   GetSource, GetRootItem, GetFirstItem of its containers, CloseProject) throws
//   kServerUnavailable, also once the daemon is back, and it never refers to a project opened
//   later. A caller recovers by opening the project again. Item lists already fetched stay
//   readable (GetNextItem is served locally).
// - Enumerating a container costs one round trip: GetFirstItem fetches all of its items.
// - GetOpenProjectCount counts the projects open on the daemon's server, for all its clients;
//   GetOwnOpenProjectCount only those this handle opened on its live connection.
//
// Thread-safe: calls through one handle (and its copies) are serialised.
Server MakeSocketServer(std::string socketPath, std::u16string serverName,
                        SocketServerOptions options = {});

// The socket a daemon listens on when none is named: "linkd.sock" in the folder "tessel" of
// $XDG_RUNTIME_DIR, or, without that variable, in the private folder /tmp/tessel-<uid>.
std::filesystem::path DefaultDaemonSocketPath();

}  // namespace tessel
