// The main of every test binary: gtest and gmock as usual, with the process-wide state reset
// around each test, and a home folder of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "support/ProcessStateReset.h"

namespace {

// A home folder made for this process, so that nothing a test does (the desktop's recent files
// list, its bookmarks, its user folders) reads or writes the home of whoever runs the tests. Every
// program a test starts inherits it. Made before the first test, so that libraries that remember
// the home folder remember this one; removed at the end.
class ScratchHome {
public:
    ScratchHome() {
        path = std::filesystem::temp_directory_path() /
               ("tessel-test-home-" + std::to_string(::getpid()) + "-" +
                std::to_string(std::random_device()()));
        std::filesystem::create_directories(path / ".config");
        std::filesystem::create_directories(path / ".local" / "share");
        ::setenv("HOME", path.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (path / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (path / ".local" / "share").c_str(), 1);
    }
    ~ScratchHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

private:
    std::filesystem::path path;
};

}  // namespace

int main(int argc, char** argv) {
    const ScratchHome home;
    ::testing::InitGoogleMock(&argc, argv);
    // The listener list owns what is appended to it.
    ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::ProcessStateReset);
    return RUN_ALL_TESTS();
}
