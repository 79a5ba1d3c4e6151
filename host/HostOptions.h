#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tesselhost {

// Bad usage: the host prints the message and the usage text to stderr and exits 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class BackendChoice { kAuto, kWindow, kHeadless };

// The global options, the command and the command's own arguments.
struct HostOptions {
    // --help: print the usage to stdout and exit 0; nothing else is read.
    bool help = false;
    std::optional<std::string> serversFile;
    // Serve the servers from a tessel-linkd that the host starts and stops itself.
    bool spawnLinkd = false;
    std::optional<std::string> settingsFile;
    bool noSettings = false;
    std::optional<std::string> root;
    std::optional<std::string> locale;
    BackendChoice backend = BackendChoice::kAuto;
    std::optional<std::string> script;
    // The display scale asked for with --scale; else TESSEL_SCALE, the display's, or 1.
    std::optional<float> scale;
    // --parent-wayland: the handle a Wayland toplevel was exported under (xdg-foreign v2), the
    // dialogs' parent in place of the host's own main window.
    std::optional<std::string> waylandParent;
    std::string command;
    std::vector<std::string> args;
};

// Throws UsageError for an unknown option, a missing value or a missing command. --help (or
// -h) before the command ends the parse at once, with `help` set and no command needed.
HostOptions ParseHostOptions(int argc, char** argv);

const char* UsageText();

}  // namespace tesselhost
