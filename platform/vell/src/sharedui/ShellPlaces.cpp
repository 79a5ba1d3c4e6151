#include "vell/sharedui/ShellPlaces.h"

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>

#include "moxcore/config/Localizer.h"
#include "moxcore/utility/UnicodeString.h"
#include "sharedui/DesktopFileRead.h"

namespace vell::sharedui {

namespace {

namespace fs = std::filesystem;
using moxcore::filesupport::Dir;

struct GFree {
    void operator()(gchar* text) const { g_free(text); }
};

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// An absolute path from an environment variable; empty when unset, empty or relative, as the
// desktop's base folder rules have it.
fs::path AbsoluteFromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0' || value[0] != '/') {
        return {};
    }
    return fs::path(value);
}

// A GTK bookmarks file is a few lines; far more than any desktop writes, and no more is read.
constexpr std::size_t kMaxBookmarksBytes = 8u * 1024u * 1024u;

// Places in order, each once: the set makes adding one constant time, so a bookmarks file of
// many thousands of lines costs no more than reading it.
class PlaceList {
public:
    void AddOnce(Place place) {
        const Dir& folder = place.folder;
        if (!folder.IsEmpty() && !seen.contains(folder.GetPath()) && IsFolder(folder.GetFSPath())) {
            seen.insert(folder.GetPath());
            places.push_back(std::move(place));
        }
    }
    std::vector<Place> Take() { return std::move(places); }

private:
    std::vector<Place> places;
    std::unordered_set<std::u16string> seen;
};

std::vector<Place> UserFolders() {
    // GLib keeps the folders it read; the file may have changed since.
    g_reload_user_special_dirs_cache();
    std::vector<Place> folders;
    for (GUserDirectory kind :
         {G_USER_DIRECTORY_VIDEOS, G_USER_DIRECTORY_DOCUMENTS, G_USER_DIRECTORY_DESKTOP}) {
        if (const gchar* path = g_get_user_special_dir(kind)) {
            Dir folder{fs::path(path)};
            std::u16string name = moxcore::utility::DisplayText(folder.GetName());
            folders.push_back({std::move(folder), std::move(name), Place::Kind::kUserFolder});
        }
    }
    return folders;
}

std::u16string Localized(const char* keyWithDefault) {
    return moxcore::config::Localizer::Get().GetString(keyWithDefault);
}

std::vector<Dir> FoldersOf(const std::vector<Place>& places) {
    std::vector<Dir> folders;
    folders.reserve(places.size());
    for (const Place& place : places) {
        folders.push_back(place.folder);
    }
    return folders;
}

}  // namespace

fs::path BookmarksFile() {
    fs::path config = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    if (config.empty()) {
        config = Dir::Home().GetFSPath() / ".config";
    }
    return config / "gtk-3.0" / "bookmarks";
}

std::vector<Place> Bookmarks(const fs::path& file) {
    // Another program's file: a FIFO or a link to a device in its place names no folder.
    const DesktopFileRead read = ReadDesktopFile(file, kMaxBookmarksBytes);
    PlaceList folders;
    std::string_view rest(read.bytes);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const std::size_t space = line.find(' ');
        const std::string uri(line.substr(0, space));
        if (!uri.starts_with("file://")) {
            continue;
        }
        const std::unique_ptr<gchar, GFree> path(
            g_filename_from_uri(uri.c_str(), nullptr, nullptr));
        if (path == nullptr) {
            continue;
        }
        Dir folder{fs::path(path.get())};
        std::u16string label;
        if (space != std::string_view::npos) {
            label = moxcore::utility::DisplayText(
                moxcore::utility::UTF8to16(std::string(line.substr(space + 1))));
        }
        if (label.empty()) {
            label = moxcore::utility::DisplayText(folder.GetPath());
        }
        folders.AddOnce({std::move(folder), std::move(label), Place::Kind::kBookmark});
    }
    return folders.Take();
}

std::vector<Dir> BookmarkedFolders(const fs::path& file) {
    return FoldersOf(Bookmarks(file));
}

std::vector<Place> DesktopPlaces() {
    PlaceList places;
    const Dir home = Dir::Home();
    if (home != Dir::Root()) {
        places.AddOnce({home, Localized("$$$/vell/Places/Home=Home"), Place::Kind::kHome});
    }
    for (Place& folder : UserFolders()) {
        places.AddOnce(std::move(folder));
    }
    for (Place& bookmark : Bookmarks(BookmarksFile())) {
        places.AddOnce(std::move(bookmark));
    }
    std::vector<Place> ordered = places.Take();
    // "/" comes last even when a bookmark names it.
    std::erase_if(ordered, [](const Place& place) { return place.folder == Dir::Root(); });
    ordered.push_back({Dir::Root(), Localized("$$$/vell/Places/FileSystem=File System"),
                       Place::Kind::kFileSystem});
    return ordered;
}

std::vector<Dir> DefaultPlaces() {
    return FoldersOf(DesktopPlaces());
}

}  // namespace vell::sharedui
