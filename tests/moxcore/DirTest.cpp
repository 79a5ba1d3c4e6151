/*
 * Exercises Dir against real folders: the order and kind of listed entries, folders that cannot be
 * read, names that are not UTF-8, child paths and existence. The fixture creates a scratch folder
 * named after the process id and removes it after each test, so every fixture test starts with it
 * empty. The permission check goes through a helper that may fork, and its result then comes back
 * as an exit code.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "moxcore/filesupport/Dir.h"
#include "moxcore/utility/UnicodeString.h"

namespace {

using moxcore::filesupport::Dir;
using moxcore::filesupport::File;
namespace fs = std::filesystem;

// Runs `check` where folder permissions apply: in this process, or when it has root's rights
// (which read any folder) in a child that drops to the unprivileged "nobody" ids.
template <typename Check>
bool CheckWithoutPrivileges(Check check) {
    if (::geteuid() != 0) {
        return check();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once setuid has given up root, setgid would no longer be
        // permitted.
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal counts as a failure, like a non-zero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class DirTest : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("moxcore-dir-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        // Rights come back before the removal, since an ordinary user cannot empty a folder of
        // mode 000.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        std::error_code ignored;
        // Just one test makes "locked", so the error for a missing path is swallowed here.
        fs::permissions(folder / "locked", fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder);
    }
    fs::path folder;
};

TEST_F(DirTest, ListsEntriesSortedWithTheirKind) {
    std::ofstream(folder / "b.kinemoproj") << "x";
    std::ofstream(folder / "A.vireoproj") << "x";
    fs::create_directory(folder / "c");
    fs::create_directory_symlink(folder / "c", folder / "d-link");
    const auto entries = Dir(folder).List();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, u"A.vireoproj");
    EXPECT_FALSE(entries[0].isFolder);
    EXPECT_EQ(entries[1].name, u"b.kinemoproj");
    EXPECT_EQ(entries[2].name, u"c");
    EXPECT_TRUE(entries[2].isFolder);
    // A link to a folder is reported as a folder, under the link's own name.
    EXPECT_EQ(entries[3].name, u"d-link");
    EXPECT_TRUE(entries[3].isFolder);
}

TEST_F(DirTest, UnreadableOrMissingFolderListsNothing) {
    const fs::path locked = folder / "locked";
    fs::create_directory(locked);
    std::ofstream(locked / "hidden.kinemoproj") << "x";
    fs::permissions(locked, fs::perms::none);
    EXPECT_TRUE(CheckWithoutPrivileges([&] {
        // The lambda may run in a forked child, where an escaping exception would unwind into a
        // second copy of the test runner. The access call proves that permissions really apply, so
        // an empty list has the intended cause.
        try {
            return Dir(locked).List().empty() && ::access(locked.c_str(), R_OK) != 0;
        } catch (...) {
            return false;
        }
    }));
    EXPECT_EQ(Dir(folder).List().size(), 1u);  // the locked folder itself is still listed
    EXPECT_TRUE(Dir(folder / "missing").List().empty());
    EXPECT_TRUE(Dir().List().empty());
    EXPECT_TRUE(Dir(folder / "missing").GetChildDir(u"x").List().empty());
}

TEST_F(DirTest, NonUTF8NameIsListedAndReachable) {
    std::ofstream(folder / "bad\xFF.kinemoproj") << "content";
    const Dir dir(folder);
    const auto entries = dir.List();
    ASSERT_EQ(entries.size(), 1u);
    // The byte 0xFF is not valid UTF-8 and is carried as the lone surrogate 0xDC00 + 0xFF =
    // 0xDCFF, which lets GetChildFile find the file again.
    const std::u16string expected{
        u'b', u'a', u'd', char16_t(0xDCFF), u'.', u'k', u'i', u'n', u'e', u'm', u'o', u'p',
        u'r', u'o', u'j'};
    EXPECT_EQ(entries[0].name, expected);
    const File child = dir.GetChildFile(entries[0].name);
    EXPECT_TRUE(child.Exists());
    EXPECT_EQ(child.GetExtension(true), u".kinemoproj");
    // Text for display gives up that round trip and shows U+FFFD instead.
    EXPECT_EQ(moxcore::utility::DisplayText(entries[0].name), u"bad\uFFFD.kinemoproj");
}

TEST(Dir, ChildPathsAndNames) {
    EXPECT_EQ(Dir(u"/a/b").GetChildFile(u"c.x").GetPath(), u"/a/b/c.x");
    EXPECT_EQ(Dir(u"/a/b/").GetChildDir(u"c").GetPath(), u"/a/b/c");
    EXPECT_EQ(Dir::Root().GetChildDir(u"tmp").GetPath(), u"/tmp");
    EXPECT_EQ(Dir(u"/a/b/").GetName(), u"b");
    EXPECT_EQ(Dir::Root().GetName(), u"/");
    EXPECT_TRUE(Dir::Root().Exists());
    EXPECT_FALSE(Dir().Exists());
    EXPECT_TRUE(Dir::Home().Exists());
}

TEST_F(DirTest, ExistsOnlyForFolders) {
    std::ofstream(folder / "file") << "x";
    EXPECT_TRUE(Dir(folder).Exists());
    EXPECT_FALSE(Dir(folder / "file").Exists());
    EXPECT_FALSE(Dir(folder / "missing").Exists());
}

}  // namespace
