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

// A whole number from 1 to `most`.
std::uintmax_t ParseCount(const std::string& option, const std::string& text, std::uintmax_t most) {
    std::size_t used = 0;
    unsigned long long value = 0;
    try {
        value = std::stoull(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || text.empty() || text.front() == '-' || value == 0 || value > most) {
        throw UsageError(option + " takes a whole number from 1 to " + std::to_string(most) +
                         ", not '" + text + "'");
    }
    return value;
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
        } else if (arg == "--max-projects") {
            options.clientLimits.maxProjects = static_cast<std::size_t>(
                ParseCount("--max-projects", TakeValue(argc, argv, i), 1'000'000));
        } else if (arg == "--max-project-mib") {
            options.clientLimits.maxBytes =
                ParseCount("--max-project-mib", TakeValue(argc, argv, i), 1u << 30) << 20;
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
           "                    [--max-projects N] [--max-project-mib MIB]\n"
           "                    [--ready-fd N] [--remove-socket-folder]\n"
           "Serves link servers (the built-in ones, or every server of FILE) on a Unix-domain\n"
           "socket, by default $XDG_RUNTIME_DIR/tessel/linkd.sock. SIGTERM stops it, closing\n"
           "every open project. A connection that sends nothing for --idle-timeout seconds\n"
           "(default 300, fractions allowed) is closed, unless it waits between requests\n"
           "while holding open projects. One connection may hold at most --max-projects\n"
           "open projects (default 64) and --max-project-mib MiB of project files (default\n"
           "2048); an open past either is refused with \"link server limit reached\".\n"
           "--remove-socket-folder also removes the socket's folder, once empty, at exit.\n";
}

}  // namespace tessel::daemon
