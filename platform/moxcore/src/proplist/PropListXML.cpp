#include "moxcore/proplist/PropListXML.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "moxcore/proplist/PropListEvents.h"
#include "moxcore/utility/Error.h"
#include "moxcore/utility/UnicodeString.h"
#include "proplist/PropListParser.h"
#include "proplist/PropListReader.h"
#include "proplist/PropListWriter.h"
#include "utility/Concat.h"

namespace moxcore::proplist {

namespace {

std::string DisplayPath(const filesupport::File& file) {
    return utility::UTF16to8(utility::DisplayText(file.GetPath()));
}

[[noreturn]] void ThrowFileError(const char* action, const filesupport::File& file, int error) {
    utility::ThrowError(utility::Concat({"cannot ", action, " property list file '",
                                         DisplayPath(file), "': ", std::strerror(error)}));
}

// The temporary files of WritePropListFile are named after the file, with this and six more
// characters.
constexpr std::string_view kTemporaryMark = ".partial-";

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "a device";
}

[[noreturn]] void ThrowTooBig(const filesupport::File& file, std::uintmax_t maxBytes) {
    utility::ThrowError(
        utility::Concat({"cannot read property list file '", DisplayPath(file),
                         "': it is larger than ", std::to_string(maxBytes), " bytes"}));
}

// One owner of a descriptor, closed however the read ends.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Opens a file to read, refusing anything but a regular file of at most `maxBytes`.
int OpenToRead(const filesupport::File& file, std::uintmax_t maxBytes) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    Descriptor in{::open(file.GetFSPath().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat status {};
    if (in.fd < 0 || ::fstat(in.fd, &status) != 0) {
        ThrowFileError("read", file, errno);
    }
    if (!S_ISREG(status.st_mode)) {
        utility::ThrowError(
            utility::Concat({"cannot read property list file '", DisplayPath(file), "': it is ",
                             KindOf(status.st_mode), ", not a regular file"}));
    }
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        ThrowTooBig(file, maxBytes);
    }
    const int fd = in.fd;
    in.fd = -1;
    return fd;
}

bool IsTemporaryOf(const std::string& name, const std::string& target) {
    return name.size() == target.size() + kTemporaryMark.size() + 6 &&
           name.compare(0, target.size(), target) == 0 &&
           name.compare(target.size(), kTemporaryMark.size(), kTemporaryMark) == 0;
}

// A writer holds a lock on its temporary file until it is renamed; one that can be locked was
// left by a writer that is gone.
void RemoveLeftTemporaries(const std::filesystem::path& target) {
    const std::string name = target.filename().native();
    std::error_code error;
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string entryName = entry.path().filename().native();
        if (!IsTemporaryOf(entryName, name) || !entry.is_regular_file(error)) {
            continue;
        }
        const Descriptor left{::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
        if (left.fd >= 0 && ::flock(left.fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(entry.path().c_str());
        }
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

}  // namespace

PropList ReadPropList(std::string_view xml) {
    return PropListReader().Read(xml);
}

PropList ReadPropListFile(const filesupport::File& file, std::uintmax_t maxBytes) {
    PropListReader reader;
    ReadPropListFileEvents(file, reader, maxBytes);
    return reader.Take();
}

void ReadPropListEvents(std::string_view xml, PropListEvents& events,
                        const PropListReadLimits& limits) {
    PropListParser(events, {}, limits).ParseAll(xml);
}

void ReadPropListFileEvents(const filesupport::File& file, PropListEvents& events,
                            std::uintmax_t maxBytes, const PropListReadLimits& limits) {
    const Descriptor in{OpenToRead(file, maxBytes)};
    PropListParser parser(events, utility::Concat({DisplayPath(file), ": "}), limits);
    // Large enough that expat's per-call cost vanishes, small enough to stay in cache. Read
    // straight into expat's buffer, which spares copying the file once more.
    constexpr std::size_t kPiece = std::size_t(1) << 18;
    std::uintmax_t total = 0;
    for (;;) {
        char* const buffer = parser.GetBuffer(kPiece);
        const ssize_t got = ::read(in.fd, buffer, kPiece);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ThrowFileError("read", file, errno);
        }
        total += static_cast<std::uintmax_t>(got);
        // The file may grow while it is read.
        if (total > maxBytes) {
            ThrowTooBig(file, maxBytes);
        }
        parser.FeedBuffer(std::size_t(got), got == 0);
        if (got == 0) {
            return;
        }
    }
}

std::string WritePropList(const PropList& list) {
    return PropListWriter().Write(list);
}

void WritePropListFile(const PropList& list, const filesupport::File& file) {
    const std::string bytes = WritePropList(list);
    std::filesystem::path target;
    try {
        target = filesupport::FollowLinks(file.GetFSPath());
    } catch (const std::filesystem::filesystem_error& error) {
        ThrowFileError("write", file, error.code().value());
    }
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        utility::ThrowError(
            utility::Concat({"cannot write property list file '", DisplayPath(file), "': it is ",
                             KindOf(existing.st_mode), ", not a regular file"}));
    }
    RemoveLeftTemporaries(target);
    std::string temporary = target.native() + std::string(kTemporaryMark) + "XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        ThrowFileError("write", file, errno);
    }
    // Held until the rename, so that no other writer takes this file for a left one.
    ::flock(fd, LOCK_EX);
    // The new file keeps the permissions of the one it replaces; a new one gets rw-r--r--.
    const mode_t mode = exists ? existing.st_mode & 07777 : 0644;
    const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    // Renamed before the close lets the lock go.
    const bool renamed = written && ::rename(temporary.c_str(), target.c_str()) == 0;
    const int renameError = errno;
    if (!renamed) {
        ::unlink(temporary.c_str());
    }
    const bool closed = ::close(fd) == 0;
    if (!renamed || !closed) {
        ThrowFileError("write", file, !written ? writeError : !renamed ? renameError : errno);
    }
}

}  // namespace moxcore::proplist
