#include "vell/sharedui/ShellPlaces.h"

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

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

void AddOnce(std::vector<Dir>& places, const Dir& folder) {
    if (!folder.IsEmpty() && IsFolder(folder.GetFSPath()) &&
        std::find(places.begin(), places.end(), folder) == places.end()) {
        places.push_back(folder);
    }
}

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
    std::vector<Dir> folders;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const std::string uri = line.substr(0, line.find(' '));
        if (!uri.starts_with("file://")) {
            continue;
        }
        const std::unique_ptr<gchar, GFree> path(
            g_filename_from_uri(uri.c_str(), nullptr, nullptr));
        if (path != nullptr) {
            AddOnce(folders, Dir(fs::path(path.get())));
        }
    }
    return folders;
}

std::vector<Dir> DefaultPlaces() {
    std::vector<Dir> places;
    const Dir home = Dir::Home();
    if (home != Dir::Root()) {
        AddOnce(places, home);
    }
    for (const Dir& folder : UserFolders()) {
        AddOnce(places, folder);
    }
    for (const Dir& folder : BookmarkedFolders(BookmarksFile())) {
        AddOnce(places, folder);
    }
    // "/" comes last even when a bookmark names it.
    std::erase(places, Dir::Root());
    places.push_back(Dir::Root());
    return places;
}

}  // namespace vell::sharedui
