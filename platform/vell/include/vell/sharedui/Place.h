#pragma once

#include <string>

#include "moxcore/filesupport/Dir.h"

namespace vell::sharedui {

// A root folder of the file browser as it is shown: its folder, the name it shows by and what
// kind of place it is, which gives its icon. A place without a label shows its whole path.
struct Place {
    enum class Kind { kFolder, kHome, kUserFolder, kBookmark, kFileSystem };

    moxcore::filesupport::Dir folder;
    std::u16string label;
    Kind kind = Kind::kFolder;

    friend bool operator==(const Place&, const Place&) = default;
};

}  // namespace vell::sharedui
