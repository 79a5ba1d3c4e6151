#pragma once

#include <filesystem>
#include <string>

namespace moxcore::filesupport {

// A file named by a UTF-16 path. An empty File names nothing and never exists.
class File {
public:
    File() = default;
    explicit File(std::u16string path);
    // A literal such as u"/a/b" would otherwise match both other constructors.
    explicit File(const char16_t* pathText) : File(std::u16string(pathText)) {}
    explicit File(const std::filesystem::path& path);

    const std::u16string& GetPath() const { return path; }
    std::filesystem::path GetFSPath() const;
    bool IsEmpty() const { return path.empty(); }

    // The extension of the file name: with its leading dot when `withDot` ("x.kinemoproj" gives
    // ".kinemoproj"), empty when the name has none. A leading dot alone (".profile") is not one.
    std::u16string GetExtension(bool withDot) const;
    // The last component of the path.
    std::u16string GetName() const;

    // True when a regular file (or a link to one) exists at the path.
    bool Exists() const;

    friend bool operator==(const File&, const File&) = default;
    friend auto operator<=>(const File&, const File&) = default;

private:
    std::u16string path;
};

// The path that `path` names once every symbolic link in its last component is followed, even a
// last one whose target does not exist yet (a link that is written through). Throws
// std::filesystem::filesystem_error for a chain of more than 40 links.
std::filesystem::path FollowLinks(const std::filesystem::path& path);

}  // namespace moxcore::filesupport
