/*
 * Loads the settings list from a file and saves it again without overwriting content it could not
 * read. Read reports problems as warnings and remembers them in `notAFile` and `corrupt`; Save
 * uses these to skip the write or to move the bad file aside first.
 */
#include "HostSettings.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "moxcore/filesupport/File.h"
#include "moxcore/proplist/PropListXML.h"

namespace tesselhost {

namespace {

// Meant for a path that exists and is not a regular file; block and character devices share the
// default.
const char* KindOf(std::filesystem::file_type type) {
    switch (type) {
        case std::filesystem::file_type::directory:
            return "a folder";
        case std::filesystem::file_type::fifo:
            return "a FIFO";
        case std::filesystem::file_type::socket:
            return "a socket";
        default:
            return "a device";
    }
}

// Renames `from` to `to` unless something is at `to` already.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                     int& error) {
    // With RENAME_NOREPLACE the kernel tests and renames in one step, so a file that appears at
    // the last moment is not replaced, as it could be after a separate check.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    error = errno;
    return false;
}

}  // namespace

std::unique_ptr<HostSettings> HostSettings::Open(const std::optional<std::string>& file,
                                                 bool none) {
    std::unique_ptr<HostSettings> settings(new HostSettings());
    settings->none = none;
    settings->path = file;
    if (file) {
        settings->Read();
    }
    return settings;
}

void HostSettings::Read() {
    const std::filesystem::path fsPath(*path);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(fsPath, error);
    if (!std::filesystem::exists(status)) {
        std::cerr << "tessel-host: warning: settings file " << *path
                  << " does not exist; starting with empty settings\n";
        return;
    }
    // Tested before opening, since opening a FIFO can wait for a writer and reading a device may
    // never end.
    if (!std::filesystem::is_regular_file(status)) {
        std::cerr << "tessel-host: warning: settings file " << *path << " is "
                  << KindOf(status.type())
                  << ", not a regular file; starting with empty settings, which are not saved\n";
        notAFile = true;
        return;
    }
    try {
        list = moxcore::proplist::ReadPropListFile(moxcore::filesupport::File(fsPath),
                                                   kMaxSettingsBytes);
    } catch (const std::exception& e) {
        std::cerr << "tessel-host: warning: settings file " << *path << " cannot be read ("
                  << e.what() << "); starting with empty settings\n";
        corrupt = true;
        // Makes sure the list is empty, as the warning says.
        list.Clear();
    }
}

moxcore::proplist::PropList* HostSettings::Get() {
    return none ? nullptr : &list;
}

// Moves the unreadable file to a free name beside it and returns whether that worked. Links are
// followed first, because renaming the path itself would move only the link.
bool HostSettings::KeepCorruptCopy() {
    std::filesystem::path target;
    try {
        target = moxcore::filesupport::FollowLinks(std::filesystem::path(*path));
    } catch (const std::filesystem::filesystem_error& e) {
        std::cerr << "tessel-host: warning: cannot follow the settings link " << *path << ": "
                  << e.what() << "; not overwriting it\n";
        return false;
    }
    int error = 0;
    // Each unreadable file is kept: an earlier copy is never replaced.
    for (int number = 0; number < 1000; ++number) {
        std::filesystem::path kept = target;
        // The suffix goes after the whole name: prefs.xml becomes prefs.xml.corrupt, then
        // prefs.xml.corrupt.1, up to .999.
        kept += number == 0 ? ".corrupt" : ".corrupt." + std::to_string(number);
        if (RenameNoReplace(target, kept, error)) {
            std::cerr << "tessel-host: the unreadable settings are kept as " << kept.string()
                      << '\n';
            return true;
        }
        // Only a taken name is worth another try. If all are taken, `error` still holds EEXIST for
        // the message below.
        if (error != EEXIST) {
            break;
        }
    }
    std::cerr << "tessel-host: warning: cannot keep the unreadable settings " << target.string()
              << ": " << std::strerror(error) << "; not overwriting them\n";
    return false;
}

bool HostSettings::Save() {
    // Having nothing to save counts as success, so false means that settings meant for the file
    // were not written.
    if (none || !path || notAFile) {
        return true;
    }
    if (corrupt) {
        // The flag stays set on failure, so the next Save tries again to keep the copy before it
        // writes.
        if (!KeepCorruptCopy()) {
            return false;
        }
        // Cleared before the write: the bad file has left its place, and if the write fails, a
        // later Save must not look for it again.
        corrupt = false;
    }
    try {
        moxcore::proplist::WritePropListFile(
            list, moxcore::filesupport::File(std::filesystem::path(*path)));
        return true;
    } catch (const std::exception& e) {
        std::cerr << "tessel-host: error: cannot write settings " << *path << ": " << e.what()
                  << '\n';
        return false;
    }
}

}  // namespace tesselhost
