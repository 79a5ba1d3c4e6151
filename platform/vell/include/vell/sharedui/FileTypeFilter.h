#pragma once

#include <string>
#include <vector>

#include "moxcore/filesupport/File.h"

namespace vell::sharedui {

// The file types a file browser shows: extensions with their dot (".kinemoproj"), each matched
// against the whole extension of a file's name, exactly or regardless of ASCII case. The
// browser owns one and shares it, read-only, with the folder entries it makes; an empty filter
// matches no file.
class FileTypeFilter {
public:
    void Clear() { types.clear(); }
    void Add(const std::u16string& extension, bool ignoreCase);
    // The extensions in the order they were added.
    std::vector<std::u16string> GetExtensions() const;
    bool Matches(const moxcore::filesupport::File& file) const;

private:
    struct FileType {
        std::u16string extension;
        bool ignoreCase = false;
    };

    std::vector<FileType> types;
};

}  // namespace vell::sharedui
