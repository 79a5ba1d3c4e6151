/*
 * Checks that a daemon can bind its socket path and clears away what a previous one left there.
 * The path's length comes first, then its folder, then any file already at the path. The first
 * check that fails ends the start with an exception whose text names the problem.
 */
#include "SocketFolder.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tessel::daemon {

namespace {

[[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error(why);
}

// Reads errno, so it has to be called before anything else can change it.
std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

void PreparePrivateFolder(const std::filesystem::path& folder) {
    // An existing folder is no error yet; the checks below decide whether it will do.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        Fail(SystemError("cannot create " + folder.string()));
    }
    struct stat status {};
    // lstat does not follow a link, so a link to a folder fails the next check.
    if (::lstat(folder.c_str(), &status) != 0) {
        Fail(SystemError(folder.string()));
    }
    if (!S_ISDIR(status.st_mode)) {
        Fail(folder.string() + " is not a folder");
    }
    // In a shared place such as /tmp another user may have made the folder first.
    if (status.st_uid != ::geteuid()) {
        Fail(folder.string() + " belongs to another user (uid " + std::to_string(status.st_uid) +
             ")");
    }
    // Mode 0755 leaves 055 under the mask and is tightened to 0700; a folder already at 0700 is
    // not touched.
    if ((status.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        Fail(SystemError("cannot make " + folder.string() + " private"));
    }
}

// True when a daemon accepts connections on the socket.
bool Answers(const std::filesystem::path& socketPath) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        Fail(SystemError("socket"));
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Relies on the length check in PrepareSocketPath. The zeroed address supplies the terminator.
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.native().size());
    const bool answers =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

void RemoveStaleSocket(const std::filesystem::path& socketPath) {
    struct stat status {};
    if (::lstat(socketPath.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return;
        }
        Fail(SystemError(socketPath.string()));
    }
    if (!S_ISSOCK(status.st_mode)) {
        Fail(socketPath.string() + " exists and is not a socket");
    }
    // Must come before the unlink, which would otherwise take the path away from a running daemon.
    if (Answers(socketPath)) {
        Fail("a link daemon already listens on " + socketPath.string());
    }
    if (::unlink(socketPath.c_str()) != 0) {
        Fail(SystemError("cannot remove the stale socket " + socketPath.string()));
    }
}

}  // namespace

void PrepareSocketPath(const std::filesystem::path& socketPath, bool privateFolder) {
    // An equal length is refused too, to leave one byte for the terminator: a 108-byte field takes
    // at most 107 bytes of path.
    if (socketPath.native().size() >= sizeof(sockaddr_un::sun_path)) {
        Fail("the socket path " + socketPath.string() + " is too long for a Unix-domain socket");
    }
    // A bare file name has no parent path, so the current folder is checked instead.
    const std::filesystem::path folder =
        socketPath.has_parent_path() ? socketPath.parent_path() : std::filesystem::path(".");
    if (privateFolder) {
        PreparePrivateFolder(folder);
    } else if (!std::filesystem::is_directory(folder)) {
        Fail("the socket's folder " + folder.string() + " does not exist");
    }
    RemoveStaleSocket(socketPath);
}

}  // namespace tessel::daemon
