#include "DaemonOptions.h"

#include <cmath>
#include <string_view>

namespace tessel::daemon {

namespace {

std::string TakeValue(int argc, char** argv, int& i) {
    if (i + 1 >= argc) {
        throw UsageError(std::string("option ") + argv[i] + " needs a value");
    }
    return argv[++i];
}

std::chrono::milliseconds ParseSeconds(const std::string& text) {
    std::size_t used = 0;
    double seconds = 0;
    try {
        seconds = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || !std::isfinite(seconds) || seconds <= 0 || seconds > 86400.0 * 365) {
        throw UsageError("--idle-timeout takes a positive number of seconds, not '" + text + "'");
    }
    return std::chrono::milliseconds(static_cast<long long>(std::ceil(seconds * 1000)));
}

int ParseFd(const std::string& text) {
    std::size_t used = 0;
    int fd = -1;
    try {
        fd = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || fd < 0) {
        throw UsageError("--ready-fd takes a file descriptor number, not '" + text + "'");
    }
    return fd;
}

}  // namespace

DaemonOptions ParseDaemonOptions(int argc, char** argv) {
    DaemonOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--socket") {
            options.socketPath = TakeValue(argc, argv, i);
            if (options.socketPath.empty()) {
                throw UsageError("--socket needs a path");
            }
        } else if (arg == "--servers") {
            options.serversFile = TakeValue(argc, argv, i);
        } else if (arg == "--idle-timeout") {
            options.idleTimeout = ParseSeconds(TakeValue(argc, argv, i));
        } else if (arg == "--ready-fd") {
            options.readyFd = ParseFd(TakeValue(argc, argv, i));
        } else if (arg == "--remove-socket-folder") {
            options.removeSocketFolder = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else {
            throw UsageError("unknown argument '" + std::string(arg) + "'");
        }
    }
    return options;
}

const char* DaemonUsageText() {
    return "usage: tessel-linkd [--socket PATH] [--servers FILE] [--idle-timeout SECONDS]\n"
           "                    [--ready-fd N] [--remove-socket-folder]\n"
           "Serves link servers (the built-in ones, or every server of FILE) on a Unix-domain\n"
           "socket, by default $XDG_RUNTIME_DIR/tessel/linkd.sock. SIGTERM stops it, closing\n"
           "every open project. A connection that sends nothing for --idle-timeout seconds\n"
           "(default 300, fractions allowed) is closed, unless it waits between requests\n"
           "while holding open projects. --remove-socket-folder also removes the socket's\n"
           "folder, once empty, at exit.\n";
}

}  // namespace tessel::daemon
