#include "vell/sharedui/ShellPlaces.h"

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>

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
    void AddOnce(const Dir& folder) {
        if (!folder.IsEmpty() && !seen.contains(folder.GetPath()) && IsFolder(folder.GetFSPath())) {
            seen.insert(folder.GetPath());
            places.push_back(folder);
        }
    }
    std::vector<Dir> Take() { return std::move(places); }

private:
    std::vector<Dir> places;
    std::unordered_set<std::u16string> seen;
};

std::vector<Dir> UserFolders() {
    // GLib keeps the folders it read; the file may have changed since.
    g_reload_user_special_dirs_cache();
    std::vector<Dir> folders;
    for (GUserDirectory kind :
         {G_USER_DIRECTORY_VIDEOS, G_USER_DIRECTORY_DOCUMENTS, G_USER_DIRECTORY_DESKTOP}) {
        if (const gchar* path = g_get_user_special_dir(kind)) {
            folders.emplace_back(fs::path(path));
        }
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

std::vector<Dir> BookmarkedFolders(const fs::path& file) {
    // Another program's file: a FIFO or a link to a device in its place names no folder.
    const DesktopFileRead read = ReadDesktopFile(file, kMaxBookmarksBytes);
    PlaceList folders;
    std::string_view rest(read.bytes);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const std::string uri(line.substr(0, line.find(' ')));
        if (!uri.starts_with("file://")) {
            continue;
        }
        const std::unique_ptr<gchar, GFree> path(
            g_filename_from_uri(uri.c_str(), nullptr, nullptr));
        if (path != nullptr) {
            folders.AddOnce(Dir(fs::path(path.get())));
        }
    }
    return folders.Take();
}

std::vector<Dir> DefaultPlaces() {
    PlaceList places;
    const Dir home = Dir::Home();
    if (home != Dir::Root()) {
        places.AddOnce(home);
    }
    for (const Dir& folder : UserFolders()) {
        places.AddOnce(folder);
    }
    for (const Dir& folder : BookmarkedFolders(BookmarksFile())) {
        places.AddOnce(folder);
    }
    std::vector<Dir> ordered = places.Take();
    // "/" comes last even when a bookmark names it.
    std::erase(ordered, Dir::Root());
    ordered.push_back(Dir::Root());
    return ordered;
}

}  // namespace vell::sharedui
