#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "moxcore/filesupport/File.h"
#include "tessel/Project.h"

namespace tesseltest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    // Writes `bytes` to the file `name` in the folder and names it.
    moxcore::filesupport::File Write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path;
};

// A file of samples/ (from TESSEL_SAMPLES).
moxcore::filesupport::File SampleFile(const std::string& name);
std::string ReadBytes(const std::filesystem::path& path);

// Every item of the project, depth first in service order, one line each:
// "<depth> <type> <name> <guid>" with depth 1 for the root's own items.
std::vector<std::string> WalkProject(const tessel::Project& project);

}  // namespace tesseltest
