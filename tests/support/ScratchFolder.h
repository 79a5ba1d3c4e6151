#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A fresh folder of its own under the system's temporary folder, named from `prefix`, the
// process and a random number; removed with all it holds when the object goes.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Writes `text` as the file `relative` (its folders made as needed); gives its path.
    std::filesystem::path Write(const std::filesystem::path& relative,
                                const std::string& text) const;
    // Makes the folder `relative` (and those above it); gives its path.
    std::filesystem::path Folder(const std::filesystem::path& relative) const;

    std::filesystem::path path;
};

// The bytes of `file`; empty when it cannot be read.
std::string FileContents(const std::filesystem::path& file);

}  // namespace testsupport
