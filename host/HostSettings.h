#pragma once

#include <memory>
#include <optional>
#include <string>

#include "moxcore/proplist/PropList.h"

namespace tesselhost {

// The host's settings property list: read once at start, written back atomically at exit.
// A missing or unreadable file means empty settings, with a warning on stderr. An unreadable
// file is kept beside itself as NAME.corrupt before new settings replace it, so nothing a
// person had is lost.
class HostSettings {
public:
    // No file: a null settings pointer is handed to the library (--no-settings), or empty
    // settings that are not saved (no --settings option).
    static std::unique_ptr<HostSettings> Open(const std::optional<std::string>& file, bool none);

    // Null for --no-settings.
    moxcore::proplist::PropList* Get();
    // Writes the list back to its file; a failure is reported on stderr and returns false.
    bool Save();

private:
    HostSettings() = default;

    std::optional<std::string> path;
    bool none = false;
    bool corrupt = false;
    moxcore::proplist::PropList list;
};

}  // namespace tesselhost
