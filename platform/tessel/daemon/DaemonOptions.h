#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "ClientLimits.h"

namespace tessel::daemon {

// Bad usage: the daemon prints the message and the usage text and exits 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DaemonOptions {
    // Empty: the default socket (DefaultDaemonSocketPath) in its private folder.
    std::string socketPath;
    // A servers file whose servers are all served ("socket" keys are for clients and ignored);
    // none: the two built-in servers.
    std::optional<std::string> serversFile;
    // A connection that sends nothing for this long is closed, unless it holds open projects
    // and is not in the middle of a message.
    std::chrono::milliseconds idleTimeout = std::chrono::minutes(5);
    // What each connection may hold open: --max-projects and --max-project-mib.
    ClientLimits clientLimits;
    // When set, "ready\n" is written to this descriptor (then closed) once the socket listens.
    std::optional<int> readyFd;
    // The socket's folder was made for this daemon alone: it goes with the socket at exit.
    bool removeSocketFolder = false;
    bool help = false;
};

// Throws UsageError.
DaemonOptions ParseDaemonOptions(int argc, char** argv);

const char* DaemonUsageText();

}  // namespace tessel::daemon
