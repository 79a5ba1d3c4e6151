/*
 * Finds the source tree and reads whole files from it as raw bytes.
 */
#include "support/SourceTree.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

std::filesystem::path SourceDir() {
    const char* set = std::getenv("TESSEL_SOURCE_DIR");
    // A variable set to an empty string counts as unset.
    return set != nullptr && *set != '\0' ? std::filesystem::path(set)
                                          : std::filesystem::path(TESSEL_TEST_SOURCE_DIR);
}

std::string ReadSourceFile(const std::filesystem::path& relative) {
    const std::filesystem::path path = SourceDir() / relative;
    std::ifstream in(path, std::ios::binary);
    // Opening a folder for reading can succeed on Linux, so the stream's state alone would not
    // rule one out.
    if (!std::filesystem::is_regular_file(path) || !in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace testsupport
