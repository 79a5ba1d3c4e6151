#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// The repository's source tree: TESSEL_SOURCE_DIR when set (ctest sets it), else the tree the
// tests were built from, so a test binary run by hand finds its files too.
std::filesystem::path SourceDir();

// The bytes of a file of the source tree, `relative` to its top. Throws std::runtime_error
// naming the file when it cannot be read: a missing layout or locale fails its test.
std::string ReadSourceFile(const std::filesystem::path& relative);

}  // namespace testsupport
