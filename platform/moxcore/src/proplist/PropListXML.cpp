#include "moxcore/proplist/PropListXML.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "moxcore/utility/Error.h"
#include "moxcore/utility/UnicodeString.h"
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

std::string ReadWholeFile(const filesupport::File& file) {
    std::ifstream in(file.GetFSPath(), std::ios::binary);
    if (!in) {
        ThrowFileError("read", file, errno);
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        ThrowFileError("read", file, errno);
    }
    return std::move(bytes).str();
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

PropList ReadPropListFile(const filesupport::File& file) {
    const std::string bytes = ReadWholeFile(file);
    try {
        return ReadPropList(bytes);
    } catch (const utility::Error& error) {
        utility::ThrowError(utility::Concat({DisplayPath(file), ": ", error.what()}));
    }
}

std::string WritePropList(const PropList& list) {
    return PropListWriter().Write(list);
}

void WritePropListFile(const PropList& list, const filesupport::File& file) {
    const std::string bytes = WritePropList(list);
    const std::filesystem::path target = file.GetFSPath();
    std::string temporary = target.native() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        ThrowFileError("write", file, errno);
    }
    // The new file keeps the permissions of the one it replaces; a new one gets rw-r--r--.
    struct stat existing {};
    const mode_t mode = ::stat(target.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644;
    const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = !written ? writeError : errno;
        ::unlink(temporary.c_str());
        ThrowFileError("write", file, error);
    }
}

}  // namespace moxcore::proplist
