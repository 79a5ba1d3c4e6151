/*
 * Reads and extends the desktop's list of recently used files, which other programs write too.
 * Nothing is kept between calls: Files reads and parses the list each time, and Add parses,
 * changes and writes it inside EditSharedFile, which may run the edit again on newer text. Both
 * refuse a list above kMaxListBytes.
 */
#include "vell/sharedui/RecentFiles.h"

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_set>
#include <utility>

#include "moxcore/filesupport/Dir.h"
#include "sharedui/DesktopFileRead.h"
#include "sharedui/SharedFileEdit.h"
#include "sharedui/XbelText.h"

namespace vell::sharedui {

namespace {

namespace fs = std::filesystem;
using moxcore::filesupport::File;

// Desktops keep the list to a few hundred entries; far more than that is not read.
constexpr std::size_t kMaxListBytes = 32u * 1024u * 1024u;

struct GFree {
    void operator()(void* memory) const { g_free(memory); }
};

// An ISO 8601 time in microseconds; 0 when it does not parse.
gint64 Microseconds(const std::string& stamp) {
    // With no default time zone given, a stamp that lacks one does not parse either and counts as
    // 0.
    GDateTime* time = g_date_time_new_from_iso8601(stamp.c_str(), nullptr);
    if (time == nullptr) {
        return 0;
    }
    // A time 2.5 seconds after the epoch gives 2 * 1000000 + 500000 = 2500000, so entries from the
    // same second still sort.
    const gint64 micro =
        g_date_time_to_unix(time) * G_USEC_PER_SEC + g_date_time_get_microsecond(time);
    g_date_time_unref(time);
    return micro;
}

// Now, as the desktop's writers stamp their entries.
std::string Now() {
    GDateTime* now = g_date_time_new_now_utc();
    const std::unique_ptr<gchar, GFree> text(g_date_time_format_iso8601(now));
    g_date_time_unref(now);
    return text != nullptr ? std::string(text.get()) : std::string();
}

}  // namespace

fs::path RecentFiles::DefaultListFile() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // Only an absolute value counts; an unset, empty or relative one falls back to the home
    // folder.
    fs::path folder = data != nullptr && data[0] == '/'
                          ? fs::path(data)
                          : moxcore::filesupport::Dir::Home().GetFSPath() / ".local" / "share";
    return folder / "recently-used.xbel";
}

RecentFiles::RecentFiles(fs::path listFile) : listFile(std::move(listFile)) {}

std::vector<File> RecentFiles::Files() const {
    // Another program's file: a FIFO or a link to a device in its place lists nothing.
    DesktopFileRead read = ReadDesktopFile(listFile, kMaxListBytes);
    XbelText list;
    std::string ignored;
    // A list that cannot be read or parsed counts as empty, and the reason is dropped.
    if (read.status != DesktopFileRead::Status::kRead ||
        !list.Parse(std::move(read.bytes), ignored)) {
        return {};
    }
    std::vector<std::pair<gint64, File>> files;
    for (const XbelText::Bookmark& bookmark : list.Bookmarks()) {
        // Null for a URI that is not a local file, such as a web address; that bookmark is
        // skipped. Whether the file still exists is not checked.
        const std::unique_ptr<gchar, GFree> path(
            g_filename_from_uri(bookmark.href.c_str(), nullptr, nullptr));
        if (path != nullptr) {
            files.emplace_back(Microseconds(bookmark.modified), File(fs::path(path.get())));
        }
    }
    // Stable, so files with equal times, such as those at 0, keep the order of the list.
    std::stable_sort(files.begin(), files.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<File> newestFirst;
    std::unordered_set<std::u16string> listed;
    for (auto& [time, file] : files) {
        // The newest comes first, so a path listed with times 5 and 3 keeps its place from 5 and
        // the later one is dropped.
        if (listed.insert(file.GetPath()).second) {
            newestFirst.push_back(std::move(file));
        }
    }
    return newestFirst;
}

bool RecentFiles::Add(const File& file, const std::string& mimeType, const std::string& application,
                      const std::string& command, std::string& error) const {
    GError* raw = nullptr;
    // GLib makes a URI only from an absolute path; a relative one fails here, before the list is
    // touched.
    const std::unique_ptr<gchar, GFree> uri(
        g_filename_to_uri(file.GetFSPath().c_str(), nullptr, &raw));
    if (uri == nullptr) {
        error = raw != nullptr ? raw->message : "the file has no URI";
        if (raw != nullptr) {
            g_error_free(raw);
        }
        return false;
    }
    const std::string href(uri.get());
    // One stamp for every try: a change made again on another writer's text counts once.
    const std::string stamp = Now();
    return EditSharedFile(
        listFile, kMaxListBytes,
        [&](std::string& text, std::string& editError) {
            XbelText list;
            // Empty text starts a new list. Text that does not parse ends the edit with false, and
            // EditSharedFile then leaves the file unwritten.
            if (!list.Parse(text.empty() ? XbelText::Empty() : std::move(text), editError)) {
                return false;
            }
            list.AddUse(href, mimeType, application, command, stamp);
            text = list.Text();
            return true;
        },
        error);
}

}  // namespace vell::sharedui
