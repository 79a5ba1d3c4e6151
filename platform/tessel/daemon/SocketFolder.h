#pragma once

#include <filesystem>

namespace tessel::daemon {

// Makes `socketPath` ready to bind. Throws std::runtime_error saying what is wrong.
//
// With `privateFolder` (the default socket), the socket's folder is created with mode 0700 when
// missing; an existing one must be a real folder (not a link) of this user, and loses any
// group or other permission bits. A named socket's folder must exist and is left as it is.
// Either way, a socket file left by a daemon that is gone is removed; one on which a daemon
// still answers, or a file that is not a socket, stops the start.
void PrepareSocketPath(const std::filesystem::path& socketPath, bool privateFolder);

}  // namespace tessel::daemon
