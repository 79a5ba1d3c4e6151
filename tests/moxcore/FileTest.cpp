/*
 * Checks how File takes a path apart, compares paths, and tests for existence on disk. The first
 * and last tests work on path text alone, while the fixture makes a scratch folder for those that
 * need real files and links. Together they also pin the conversion between UTF-16 paths and the
 * bytes of the file system.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "moxcore/filesupport/File.h"
#include "moxcore/utility/UnicodeString.h"

namespace {

using moxcore::filesupport::File;
namespace fs = std::filesystem;

TEST(File, ExtensionAndName) {
    struct Case {
        std::u16string path;
        std::u16string withDot;
        std::u16string withoutDot;
        std::u16string name;
    };
    // The extension starts at the last dot of the last component. A leading dot (".profile"), a
    // closing dot ("name.") and a dot in a parent folder ("/p.d") do not count. A trailing slash
    // is dropped from the name but leaves no extension.
    const Case cases[] = {
        {u"/p/x.kinemoproj", u".kinemoproj", u"kinemoproj", u"x.kinemoproj"},
        {u"/p/archive.tar.gz", u".gz", u"gz", u"archive.tar.gz"},
        {u"/p/.profile", u"", u"", u".profile"},
        {u"/p/README", u"", u"", u"README"},
        {u"/p.d/README", u"", u"", u"README"},
        {u"/p/name.", u"", u"", u"name."},
        {u"relative.VireoProj", u".VireoProj", u"VireoProj", u"relative.VireoProj"},
        {u"/p/folder/", u"", u"", u"folder"},
        {u"/p/S\u00E9quence.vireoproj", u".vireoproj", u"vireoproj", u"S\u00E9quence.vireoproj"},
        {u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        const File file(c.path);
        EXPECT_EQ(file.GetExtension(true), c.withDot);
        EXPECT_EQ(file.GetExtension(false), c.withoutDot);
        EXPECT_EQ(file.GetName(), c.name);
    }
}

TEST(File, EqualityIsByPath) {
    EXPECT_EQ(File(u"/a/b"), File(fs::path("/a/b")));
    // Paths that differ just in letter case are unequal.
    EXPECT_NE(File(u"/a/b"), File(u"/a/B"));
    EXPECT_LT(File(u"/a/a"), File(u"/a/b"));
    EXPECT_TRUE(File().IsEmpty());
}

class FileOnDisk : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("moxcore-file-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(FileOnDisk, ExistsOnlyForRegularFilesAndLinksToThem) {
    std::ofstream(folder / "real.kinemoproj") << "x";
    fs::create_directory(folder / "dir.kinemoproj");
    fs::create_symlink(folder / "real.kinemoproj", folder / "link.kinemoproj");
    fs::create_symlink(folder / "gone", folder / "dangling.kinemoproj");
    EXPECT_TRUE(File(folder / "real.kinemoproj").Exists());
    // Links are followed, so the target decides: a link to a regular file exists, a dangling one
    // does not.
    EXPECT_TRUE(File(folder / "link.kinemoproj").Exists());
    EXPECT_FALSE(File(folder / "dir.kinemoproj").Exists());
    EXPECT_FALSE(File(folder / "dangling.kinemoproj").Exists());
    EXPECT_FALSE(File(folder / "missing.kinemoproj").Exists());
    EXPECT_FALSE(File().Exists());
}

TEST_F(FileOnDisk, NonUTF8NameReachesTheSameFile) {
    const fs::path bytesName = folder / "bad\xFF\xFE.kinemoproj";
    std::ofstream(bytesName) << "x";
    const File file(bytesName);
    EXPECT_TRUE(file.Exists());
    EXPECT_EQ(file.GetFSPath(), bytesName);
    EXPECT_EQ(file.GetExtension(true), u".kinemoproj");
    // The path as text, with its two undecodable bytes, must lead back to an equal File.
    EXPECT_EQ(File(file.GetPath()), file);
}

TEST(File, UTF16PathBecomesUTF8Bytes) {
    const File file(u"/tmp/S\u00E9quence \U0001F3AC.vireoproj");
    // The clapper board is a surrogate pair in UTF-16 but one character, so it must become four
    // bytes and not two sequences of three.
    EXPECT_EQ(file.GetFSPath().native(), "/tmp/S\xC3\xA9quence \xF0\x9F\x8E\xAC.vireoproj");
}

}  // namespace
