#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <string>

// Internal to libvell: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace vell::sharedui {

// One read of a file that belongs to the desktop (another program's data): only a regular file
// (a link to one is followed) of at most `maxBytes` is read. The file is opened without waiting,
// so a FIFO, a device or a socket in its place is refused at once instead of blocking, and
// /dev/zero is never read.
struct DesktopFileRead {
    enum class Status { kRead, kMissing, kRefused };
    Status status = Status::kMissing;
    std::string bytes;
    // Why the file was refused (or could not be read), for kRefused.
    std::string error;
    // What fstat said of the file read, for kRead.
    struct stat info {};
};

DesktopFileRead ReadDesktopFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace vell::sharedui

#pragma GCC visibility pop
