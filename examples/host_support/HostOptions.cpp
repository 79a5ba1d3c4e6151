/*
 * Reads the arguments in one pass from left to right and throws at the first one that does not
 * fit, so a caller gets either complete options or none.
 */
#include "HostOptions.h"

#include <stdexcept>

namespace examplehost {

HostOptions ParseHostOptions(const std::vector<std::string>& args) {
    HostOptions options;
    // Set by either settings option, so a second one of either kind throws, whereas a repeated
    // --root replaces the earlier value.
    bool settingsSeen = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--no-settings") {
            if (settingsSeen) {
                throw std::invalid_argument("--settings and --no-settings exclude each other");
            }
            settingsSeen = true;
            options.noSettings = true;
            continue;
        }
        std::optional<std::string>* target = nullptr;
        if (option == "--servers") {
            target = &options.serversFile;
        } else if (option == "--root") {
            target = &options.rootFolder;
        } else if (option == "--settings") {
            if (settingsSeen) {
                throw std::invalid_argument("--settings and --no-settings exclude each other");
            }
            settingsSeen = true;
            target = &options.settingsFile;
        } else {
            throw std::invalid_argument("unknown option " + option);
        }
        // The next argument is taken as the value whatever it looks like: "--root --servers" makes
        // "--servers" the root folder.
        if (i + 1 == args.size()) {
            throw std::invalid_argument(option + " needs a value");
        }
        *target = args[++i];
    }
    return options;
}

std::string HostUsage(const std::string& program) {
    return "usage: " + program +
           " [--servers FILE] [--root DIR] [--settings FILE | --no-settings]\n";
}

}  // namespace examplehost
