#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tesselhost::testing {

// The sample projects of the source tree.
inline std::filesystem::path Samples() {
    return std::getenv("TESSEL_SAMPLES");
}

// A folder of its own for one test, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        path = std::filesystem::temp_directory_path() /
               ("tessel-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path / name; }
    const std::filesystem::path& Path() const { return path; }

    // Writes `text` to `name` in the folder and gives its path.
    std::filesystem::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary) << text;
        return path / name;
    }

private:
    static inline int counter = 0;
    std::filesystem::path path;
};

}  // namespace tesselhost::testing
