#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "moxcore/proplist/PropList.h"

namespace tesselhost {

// The host's settings property list: read once at start, written back atomically at exit.
// A missing or unreadable file means empty settings, with a warning on stderr. An unreadable
// file (malformed, or larger than kMaxSettingsBytes) is kept beside itself as NAME.corrupt
// (NAME.corrupt.1, .2, ... when that is taken) before new settings replace it, so nothing a
// person had is lost. A folder, FIFO or device at the path is never read, moved or written:
// the run goes on with empty settings that are not saved. A symbolic link is written through
// to the file it names and stays a link.
class HostSettings {
public:
    static constexpr std::uintmax_t kMaxSettingsBytes = 16u * 1024u * 1024u;

    // No file: a null settings pointer is handed to the library (--no-settings), or empty
    // settings that are not saved (no --settings option).
    static std::unique_ptr<HostSettings> Open(const std::optional<std::string>& file, bool none);

    // Null for --no-settings.
    moxcore::proplist::PropList* Get();
    // Writes the list back to its file; a failure is reported on stderr and returns false.
    bool Save();

private:
    HostSettings() = default;

    void Read();
    bool KeepCorruptCopy();

    std::optional<std::string> path;
    bool none = false;
    bool corrupt = false;
    // Something other than a regular file stands at the path.
    bool notAFile = false;
    moxcore::proplist::PropList list;
};

}  // namespace tesselhost
