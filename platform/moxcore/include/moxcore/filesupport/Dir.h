#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "moxcore/filesupport/File.h"

namespace moxcore::filesupport {

// A folder named by a UTF-16 path. A default Dir names no folder.
class Dir {
public:
    Dir() = default;
    explicit Dir(std::u16string path);
    // A literal such as u"/a/b" would otherwise match both other constructors.
    explicit Dir(const char16_t* pathText) : Dir(std::u16string(pathText)) {}
    explicit Dir(const std::filesystem::path& path);

    const std::u16string& GetPath() const { return path; }
    std::filesystem::path GetFSPath() const;
    bool IsEmpty() const { return path.empty(); }
    std::u16string GetName() const;
    bool Exists() const;

    struct Entry {
        std::u16string name;
        bool isFolder = false;
    };
    // The folder's entries ("." and ".." left out) sorted by name; an unreadable folder lists
    // nothing and raises nothing. Names that are not valid UTF-8 keep their bad bytes as escapes
    // (see PathBytesToUTF16), so GetChildFile still reaches the entry.
    std::vector<Entry> List() const;
    // The same entries one by one, unsorted, as the directory hands them out. A reader may
    // move to another thread and carry on there.
    class Reader {
    public:
        explicit Reader(const Dir& folder);
        // False once every entry was read (or reading failed).
        bool Next(Entry& entry);

    private:
        std::filesystem::directory_iterator it;
        std::error_code error;
    };
    // The order List gives.
    static bool ListsBefore(const Entry& a, const Entry& b) { return a.name < b.name; }

    File GetChildFile(const std::u16string& name) const;
    Dir GetChildDir(const std::u16string& name) const;

    static Dir Home();
    static Dir Root();

    friend bool operator==(const Dir&, const Dir&) = default;

private:
    std::u16string path;
};

}  // namespace moxcore::filesupport
