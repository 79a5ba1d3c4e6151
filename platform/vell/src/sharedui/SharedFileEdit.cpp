#include "sharedui/SharedFileEdit.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include "moxcore/filesupport/File.h"
#include "sharedui/DesktopFileRead.h"

namespace vell::sharedui {

namespace {

namespace fs = std::filesystem;

// Enough for any burst of writers a desktop has; a file that changes this often is not settling.
constexpr int kMaxAttempts = 64;

std::string Reason(const fs::path& path, int error) {
    return path.string() + ": " + std::strerror(error);
}

// The file at a path, as far as telling one version of it from the next goes.
struct Version {
    bool exists = false;
    struct stat info {};
};

bool Same(const Version& a, const Version& b) {
    if (a.exists != b.exists) {
        return false;
    }
    if (!a.exists) {
        return true;
    }
    const auto& x = a.info;
    const auto& y = b.info;
    // Not the change time: a rename sets it, and the check after the exchange sees a renamed file.
    return x.st_dev == y.st_dev && x.st_ino == y.st_ino && x.st_size == y.st_size &&
           x.st_mtim.tv_sec == y.st_mtim.tv_sec && x.st_mtim.tv_nsec == y.st_mtim.tv_nsec;
}

Version VersionAt(const fs::path& path) {
    Version version;
    version.exists = ::stat(path.c_str(), &version.info) == 0;
    return version;
}

// A new file beside the one it will replace, removed unless it was moved into place.
class TempFile {
public:
    explicit TempFile(const fs::path& target)
        : path(target.parent_path() / ("." + target.filename().string() + ".XXXXXX")) {
        std::string name = path.string();
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        path = name;
    }
    ~TempFile() {
        Close();
        if (!moved) {
            ::unlink(path.c_str());
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Writes the whole text with the given mode and owner, on disk before it is renamed.
    bool Fill(const std::string& text, const Version& like, std::string& error) {
        if (fd < 0) {
            error = Reason(path.parent_path(), errno);
            return false;
        }
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            if (wrote < 0) {
                error = Reason(path, errno);
                return false;
            }
            done += static_cast<std::size_t>(wrote);
        }
        // mkostemp made it 0600: what a new list gets, as the desktop's history is private.
        if (like.exists) {
            if (::fchmod(fd, like.info.st_mode & 07777) != 0) {
                error = Reason(path, errno);
                return false;
            }
            struct stat own {};
            if (::fstat(fd, &own) != 0 ||
                ((own.st_uid != like.info.st_uid || own.st_gid != like.info.st_gid) &&
                 ::fchown(fd, like.info.st_uid, like.info.st_gid) != 0)) {
                error = path.string() + ": the file's owner cannot be kept";
                return false;
            }
        }
        if (::fsync(fd) != 0) {
            error = Reason(path, errno);
            return false;
        }
        Close();
        return true;
    }

    const fs::path& Path() const { return path; }
    void Moved() { moved = true; }

private:
    void Close() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }

    fs::path path;
    int fd = -1;
    bool moved = false;
};

bool Unsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Swaps the file under `displaced` (another writer's) back into `target`.
bool PutBack(const fs::path& displaced, const fs::path& target, std::string& error) {
    if (::renameat2(AT_FDCWD, displaced.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
        error = Reason(target, errno);
        return false;
    }
    return true;
}

void Pause(int attempt) {
    std::this_thread::sleep_for(std::chrono::microseconds(200 * (1 + attempt % 8)));
}

}  // namespace

bool EditSharedFile(const fs::path& path, std::size_t maxBytes, const TextEdit& edit,
                    std::string& error) {
    fs::path target;
    try {
        // A link stays a link: what it points at is written.
        target = moxcore::filesupport::FollowLinks(path);
    } catch (const fs::filesystem_error& failed) {
        error = failed.what();
        return false;
    }
    std::error_code folderError;
    fs::create_directories(target.parent_path(), folderError);

    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        DesktopFileRead read = ReadDesktopFile(target, maxBytes);
        if (read.status == DesktopFileRead::Status::kRefused) {
            error = read.error;
            return false;
        }
        const Version base{read.status == DesktopFileRead::Status::kRead, read.info};
        if (base.exists && ((base.info.st_mode & 0222) == 0 ||
                            ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)) {
            error = target.string() + " is read-only";
            return false;
        }
        std::string text = std::move(read.bytes);
        if (!edit(text, error)) {
            return false;
        }
        if (text.size() > maxBytes) {
            error =
                target.string() + " would be larger than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
        TempFile temp(target);
        if (!temp.Fill(text, base, error)) {
            return false;
        }
        if (!Same(VersionAt(target), base)) {
            Pause(attempt);
            continue;  // changed since it was read: read it again
        }
        if (!base.exists) {
            if (::renameat2(AT_FDCWD, temp.Path().c_str(), AT_FDCWD, target.c_str(),
                            RENAME_NOREPLACE) == 0) {
                temp.Moved();
                return true;
            }
            if (errno == EEXIST) {
                continue;  // another writer made it meanwhile
            }
            if (!Unsupported(errno) || ::rename(temp.Path().c_str(), target.c_str()) != 0) {
                error = Reason(target, errno);
                return false;
            }
            temp.Moved();
            return true;
        }
        // Exchanging leaves the replaced file under the new one's name, where it can be checked.
        if (::renameat2(AT_FDCWD, temp.Path().c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) !=
            0) {
            if (!Unsupported(errno) || ::rename(temp.Path().c_str(), target.c_str()) != 0) {
                error = Reason(target, errno);
                return false;
            }
            temp.Moved();
            return true;
        }
        if (Same(VersionAt(temp.Path()), base)) {
            return true;  // the temporary name, now the old file's, goes with `temp`
        }
        // Another writer's file was replaced in the moment between the check and the exchange:
        // it goes back at once, before anyone reads ours, and the change is made again on it.
        if (!PutBack(temp.Path(), target, error)) {
            return false;
        }
        Pause(attempt);
    }
    error = target.string() + " keeps changing; it was left as it is";
    return false;
}

}  // namespace vell::sharedui
