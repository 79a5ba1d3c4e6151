#pragma once

#include <filesystem>
#include <vector>

#include "moxcore/filesupport/Dir.h"
#include "vell/sharedui/Place.h"

namespace vell::sharedui {

// The starting points a file browser offers when no one names its roots: the home folder, the
// desktop's user folders for videos, documents and the desktop (GLib's user special folders,
// from $XDG_CONFIG_HOME/user-dirs.dirs), the folders bookmarked in GTK (BookmarkedFolders of
// BookmarksFile), then "/". Only folders that exist, each once, in that order.
std::vector<moxcore::filesupport::Dir> DefaultPlaces();
// The same places with the names the desktop shows them by: "Home" (localised), each user
// folder by its own name, each bookmark by its label (its path when it has none) and "/" as
// "File System" (localised).
std::vector<Place> DesktopPlaces();

// The GTK bookmarks file: gtk-3.0/bookmarks under $XDG_CONFIG_HOME, else under ~/.config.
std::filesystem::path BookmarksFile();

// The local folders a GTK bookmarks file names, in its order: one "file://" URI a line (with
// %-escapes), optionally followed by a space and a label. Lines of other schemes, malformed
// ones and folders that do not exist are left out; a file that cannot be read names none.
std::vector<moxcore::filesupport::Dir> BookmarkedFolders(const std::filesystem::path& file);
// The same folders with their labels (UTF-8 in the file; empty when a line has none).
std::vector<Place> Bookmarks(const std::filesystem::path& file);

}  // namespace vell::sharedui
