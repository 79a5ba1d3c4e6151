/*
 * Reads a whole file into memory under a size limit, and tells a missing file from one it refuses.
 * The checks run on the opened descriptor rather than on the path, so they describe the very file
 * that is then read. Bytes are handed out only after the end of the file was reached within the
 * limit.
 */
#include "sharedui/DesktopFileRead.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vell::sharedui {

namespace {

// Closes the descriptor on every way out of the read. It cannot be copied, as two owners would
// close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd; }

private:
    int fd;
};

DesktopFileRead Refused(std::string why) {
    DesktopFileRead read;
    read.status = DesktopFileRead::Status::kRefused;
    read.error = std::move(why);
    return read;
}

}  // namespace

DesktopFileRead ReadDesktopFile(const std::filesystem::path& path, std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO for reading waits for a writer otherwise.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) {
        // A missing file is no error: the default result already has the status kMissing.
        if (errno == ENOENT) {
            return {};
        }
        return Refused(path.string() + ": " + std::strerror(errno));
    }
    DesktopFileRead read;
    if (::fstat(fd.Get(), &read.info) != 0) {
        return Refused(path.string() + ": " + std::strerror(errno));
    }
    if (!S_ISREG(read.info.st_mode)) {
        return Refused(path.string() + " is not a regular file");
    }
    const std::string tooLarge =
        path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<std::uintmax_t>(read.info.st_size) > maxBytes) {
        return Refused(tooLarge);
    }
    // The file may grow while it is read: never more than the bound, one byte over tells.
    read.bytes.resize(static_cast<std::size_t>(read.info.st_size) + 1);
    std::size_t filled = 0;
    for (;;) {
        // With a limit of 100 and a file of 40 bytes, the buffer holds 41. If the file grows, it
        // becomes 82 and then 101; filling all 101 proves the file too large.
        if (filled == read.bytes.size()) {
            if (read.bytes.size() > maxBytes) {
                return Refused(tooLarge);
            }
            read.bytes.resize(std::min(maxBytes + 1, read.bytes.size() * 2));
        }
        const ssize_t got =
            ::read(fd.Get(), read.bytes.data() + filled, read.bytes.size() - filled);
        if (got < 0) {
            // A signal interrupted the call before any data came, so it is simply repeated.
            if (errno == EINTR) {
                continue;
            }
            return Refused(path.string() + ": " + std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    read.bytes.resize(filled);
    read.status = DesktopFileRead::Status::kRead;
    return read;
}

}  // namespace vell::sharedui
