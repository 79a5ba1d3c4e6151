/*
 * Represents a folder by its UTF-16 path and converts to a byte path when the file system is
 * asked. List drains a Reader, which steps through the folder one entry at a time, and sorts the
 * result. Iteration errors are kept as codes, so a folder that cannot be opened lists as empty.
 */
#include "moxcore/filesupport/Dir.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "filesupport/PathText.h"
#include "moxcore/utility/UnicodeString.h"

namespace moxcore::filesupport {

namespace fs = std::filesystem;

Dir::Dir(std::u16string path) : path(std::move(path)) {}

Dir::Dir(const fs::path& path) : path(utility::PathBytesToUTF16(path.native())) {}

fs::path Dir::GetFSPath() const {
    return fs::path(utility::UTF16ToPathBytes(path));
}

std::u16string Dir::GetName() const {
    return LastComponent(path);
}

bool Dir::Exists() const {
    if (path.empty()) {
        return false;
    }
    std::error_code error;
    return fs::is_directory(GetFSPath(), error);
}

std::vector<Dir::Entry> Dir::List() const {
    std::vector<Entry> entries;
    Reader reader(*this);
    for (Entry entry; reader.Next(entry);) {
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), ListsBefore);
    return entries;
}

Dir::Reader::Reader(const Dir& folder) {
    if (!folder.path.empty()) {
        it = fs::directory_iterator(folder.GetFSPath(),
                                    fs::directory_options::skip_permission_denied, error);
    }
}

bool Dir::Reader::Next(Entry& entry) {
    if (error || it == fs::directory_iterator()) {
        return false;
    }
    std::error_code typeError;
    // The type is that of a link's target, so a link to a folder counts as a folder; when the type
    // cannot be read, this is false.
    entry.isFolder = it->is_directory(typeError);
    entry.name = utility::PathBytesToUTF16(it->path().filename().native());
    // The entry is already filled, so it is still returned when this step fails; the error ends
    // the listing at the next call.
    it.increment(error);
    return true;
}

File Dir::GetChildFile(const std::u16string& name) const {
    return File(JoinPath(path, name));
}

Dir Dir::GetChildDir(const std::u16string& name) const {
    return Dir(JoinPath(path, name));
}

Dir Dir::Home() {
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? Dir(fs::path(home)) : Root();
}

Dir Dir::Root() {
    return Dir(std::u16string(u"/"));
}

}  // namespace moxcore::filesupport
