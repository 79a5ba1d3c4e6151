/*
 * Gives a test a folder on disk to fill with files and subfolders, and deletes the whole tree when
 * the object is destroyed.
 */
#include "support/ScratchFolder.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>

namespace testsupport {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const std::string& prefix)
    : path(fs::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(std::random_device()()))) {
    fs::create_directories(path);
}

ScratchFolder::~ScratchFolder() {
    // With an error_code a failed removal is reported there instead of thrown, and a throw out of
    // a destructor would end the process.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

fs::path ScratchFolder::Write(const fs::path& relative, const std::string& text) const {
    fs::create_directories((path / relative).parent_path());
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the path is returned.
    std::ofstream(path / relative, std::ios::binary) << text;
    return path / relative;
}

fs::path ScratchFolder::Folder(const fs::path& relative) const {
    fs::create_directories(path / relative);
    return path / relative;
}

std::string FileContents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace testsupport
