/*
 * Represents a file by its UTF-16 path. The name and extension are cut from the text alone, while
 * Exists and FollowLinks ask the file system.
 */
#include "moxcore/filesupport/File.h"

#include <system_error>
#include <utility>

#include "filesupport/PathText.h"
#include "moxcore/utility/UnicodeString.h"

namespace moxcore::filesupport {

File::File(std::u16string path) : path(std::move(path)) {}

File::File(const std::filesystem::path& path) : path(utility::PathBytesToUTF16(path.native())) {}

std::filesystem::path File::GetFSPath() const {
    return std::filesystem::path(utility::UTF16ToPathBytes(path));
}

std::u16string File::GetExtension(bool withDot) const {
    const std::u16string name = GetName();
    const std::size_t dot = name.rfind(u'.');
    // No dot, a dot that only starts the name, or a dot that ends it: no extension.
    if (dot == std::u16string::npos || dot == 0 || dot + 1 == name.size()) {
        return {};
    }
    // The last dot decides: "a.tar.gz" gives ".gz" or "gz".
    return name.substr(withDot ? dot : dot + 1);
}

std::u16string File::GetName() const {
    return LastComponent(path);
}

bool File::Exists() const {
    if (path.empty()) {
        return false;
    }
    std::error_code error;
    return std::filesystem::is_regular_file(GetFSPath(), error);
}

// Resolves the links at the end of the path one by one. A path that is no link comes back
// unchanged, and a dangling link gives the missing target's path.
std::filesystem::path FollowLinks(const std::filesystem::path& path) {
    std::filesystem::path followed = path;
    for (int hops = 0; std::filesystem::is_symlink(followed); ++hops) {
        // Forty links are followed; a forty-first throws, which also ends a cycle.
        if (hops == 40) {
            throw std::filesystem::filesystem_error(
                "too many levels of symbolic links", path,
                std::make_error_code(std::errc::too_many_symbolic_link_levels));
        }
        const std::filesystem::path target = std::filesystem::read_symlink(followed);
        // A relative target counts from the folder holding the link: "/a/l" pointing to "b" gives
        // "/a/b".
        followed = target.is_absolute() ? target : followed.parent_path() / target;
    }
    return followed;
}

}  // namespace moxcore::filesupport
