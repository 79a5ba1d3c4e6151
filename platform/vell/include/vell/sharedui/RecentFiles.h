#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "moxcore/filesupport/File.h"

namespace vell::sharedui {

// The desktop's list of recently used files (the XBEL bookmark file that desktop applications
// share). It is other programs' data: it is read only when it is a regular file of a bounded
// size, and changed in place, byte for byte as it was except for the entry added. Every call
// reads the list anew, so what other applications wrote in between is kept.
class RecentFiles {
public:
    // recently-used.xbel under $XDG_DATA_HOME, else under ~/.local/share.
    static std::filesystem::path DefaultListFile();

    explicit RecentFiles(std::filesystem::path listFile = DefaultListFile());

    const std::filesystem::path& GetListFile() const { return listFile; }

    // The local files of the list, most recently changed first (entries of other schemes left
    // out); none when the list is missing or cannot be read.
    std::vector<moxcore::filesupport::File> Files() const;

    // Adds `file` as used now by `application` (its name, and the command line that opens such a
    // file, "%u" for the file's URI), or refreshes its entry; every other entry and every other
    // application's information stays, their MIME type for the file too. The list is written
    // atomically (a new file moved over the old one) and only over the version that was read:
    // when another program rewrote it meanwhile, the entry is added to that program's version.
    // The list keeps its mode, owner and symbolic link; it is made private, with its folder,
    // when missing. A list that exists but cannot be read, is not a regular file or is
    // read-only is left as it is: false, with the reason in `error`, as for a failed write.
    bool Add(const moxcore::filesupport::File& file, const std::string& mimeType,
             const std::string& application, const std::string& command, std::string& error) const;

private:
    std::filesystem::path listFile;
};

}  // namespace vell::sharedui
