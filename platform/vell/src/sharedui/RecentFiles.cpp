#include "vell/sharedui/RecentFiles.h"

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <utility>

#include "moxcore/filesupport/Dir.h"

namespace vell::sharedui {

namespace {

namespace fs = std::filesystem;
using moxcore::filesupport::File;

struct BookmarkFileFree {
    void operator()(GBookmarkFile* list) const { g_bookmark_file_free(list); }
};
using BookmarkList = std::unique_ptr<GBookmarkFile, BookmarkFileFree>;

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GFree {
    void operator()(void* memory) const { g_free(memory); }
};

struct StringArrayFree {
    void operator()(gchar** strings) const { g_strfreev(strings); }
};

// When the list last changed the entry, in microseconds; 0 when it does not say. The time
// belongs to the list.
gint64 ModifiedTime(GBookmarkFile* list, const gchar* uri) {
    GDateTime* modified = g_bookmark_file_get_modified_date_time(list, uri, nullptr);
    if (modified == nullptr) {
        return 0;
    }
    return g_date_time_to_unix(modified) * G_USEC_PER_SEC + g_date_time_get_microsecond(modified);
}

// Reads the list at `path` into `list`. A missing file is an empty list; false for one that
// exists but cannot be read or parsed.
bool Load(const fs::path& path, GBookmarkFile* list, std::string& error) {
    std::error_code statError;
    if (!fs::exists(path, statError)) {
        return true;
    }
    GError* raw = nullptr;
    if (!g_bookmark_file_load_from_file(list, path.c_str(), &raw)) {
        const ErrorPtr failed(raw);
        error = failed != nullptr ? failed->message : "the list cannot be read";
        return false;
    }
    return true;
}

}  // namespace

fs::path RecentFiles::DefaultListFile() {
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path folder = data != nullptr && data[0] == '/'
                          ? fs::path(data)
                          : moxcore::filesupport::Dir::Home().GetFSPath() / ".local" / "share";
    return folder / "recently-used.xbel";
}

RecentFiles::RecentFiles(fs::path listFile) : listFile(std::move(listFile)) {}

std::vector<File> RecentFiles::Files() const {
    const BookmarkList list(g_bookmark_file_new());
    std::string ignored;
    if (!Load(listFile, list.get(), ignored)) {
        return {};
    }
    gsize count = 0;
    const std::unique_ptr<gchar*, StringArrayFree> uris(
        g_bookmark_file_get_uris(list.get(), &count));
    std::vector<std::pair<gint64, File>> files;
    for (gsize i = 0; i < count; ++i) {
        const std::unique_ptr<gchar, GFree> path(
            g_filename_from_uri(uris.get()[i], nullptr, nullptr));
        if (path != nullptr) {
            files.emplace_back(ModifiedTime(list.get(), uris.get()[i]), File(fs::path(path.get())));
        }
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<File> newestFirst;
    for (auto& [time, file] : files) {
        newestFirst.push_back(std::move(file));
    }
    return newestFirst;
}

bool RecentFiles::Add(const File& file, const std::string& mimeType, const std::string& application,
                      const std::string& command, std::string& error) const {
    const BookmarkList list(g_bookmark_file_new());
    if (!Load(listFile, list.get(), error)) {
        return false;
    }
    GError* raw = nullptr;
    const std::unique_ptr<gchar, GFree> uri(
        g_filename_to_uri(file.GetFSPath().c_str(), nullptr, &raw));
    if (uri == nullptr) {
        const ErrorPtr failed(raw);
        error = failed != nullptr ? failed->message : "the file has no URI";
        return false;
    }
    g_bookmark_file_set_mime_type(list.get(), uri.get(), mimeType.c_str());
    // Adds the application's use, or counts one more and stamps the entry as changed now.
    g_bookmark_file_add_application(list.get(), uri.get(), application.c_str(), command.c_str());
    std::error_code folderError;
    fs::create_directories(listFile.parent_path(), folderError);
    // GLib writes a new file beside the list and renames it over the list.
    if (!g_bookmark_file_to_file(list.get(), listFile.c_str(), &raw)) {
        const ErrorPtr failed(raw);
        error = failed != nullptr ? failed->message : "the list cannot be written";
        return false;
    }
    return true;
}

}  // namespace vell::sharedui
