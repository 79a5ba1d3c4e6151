// The command line both toolkit example hosts take:
//   --servers FILE    the link servers (a servers property list), else the two built-in ones
//   --root DIR        the file browser's only root
//   --settings FILE   the settings property list, read at start and written back at exit
//   --no-settings     no settings at all (a null settings list)
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace examplehost {

struct HostOptions {
    std::optional<std::string> serversFile;
    std::optional<std::string> rootFolder;
    std::optional<std::string> settingsFile;
    bool noSettings = false;
};

// Reads the arguments the toolkit left (the program name first). Throws std::invalid_argument
// saying what is wrong for an unknown option, a missing value, or both settings options.
HostOptions ParseHostOptions(const std::vector<std::string>& args);

// The usage text, for a host to print with a failure.
std::string HostUsage(const std::string& program);

}  // namespace examplehost
