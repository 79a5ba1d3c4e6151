#pragma once

#include <vector>

#include "moxcore/filesupport/File.h"
#include "tesselui/ImportTypes.h"

namespace tesselui {

// The project files of the desktop's recently used files that one of `servers` opens (by its
// extensions), most recent first. Servers that cannot say their extensions open none; a list
// that cannot be read gives none.
std::vector<moxcore::filesupport::File> RecentProjectFiles(const ServerList& servers);

// Adds a project whose sources were imported to the desktop's recently used files, as used now
// by this program. A list that cannot be read or written is left as it was: remembering is a
// convenience, never a reason to fail an import.
void RememberRecentProject(const moxcore::filesupport::File& projectFile);

}  // namespace tesselui
