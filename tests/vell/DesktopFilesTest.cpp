// The desktop's shared files as other programs leave them: FIFOs, links to devices, huge lists,
// entries this library does not write, modes and links, and another writer at the same time.
#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "support/ScratchFolder.h"
#include "vell/sharedui/RecentFiles.h"
#include "vell/sharedui/ShellPlaces.h"

namespace {

namespace fs = std::filesystem;
using moxcore::filesupport::Dir;
using moxcore::filesupport::File;
using vell::sharedui::RecentFiles;

// A scratch folder of this test's own.
class Scratch : public testsupport::ScratchFolder {
public:
    Scratch() : ScratchFolder("vell-desktop") {}
};

using testsupport::FileContents;

// g_filename_to_uri takes absolute paths only and gives null for a relative one, which the string
// built below could not take, so pass paths under the scratch folder. It percent-encodes by bytes,
// and the tests search the written list for this exact spelling.
std::string Uri(const fs::path& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string text(uri);
    g_free(uri);
    return text;
}

// The root element is left open: whoever uses this adds the entries, if there are any, and then
// the closing </xbel>. Both prefixes are declared here because the entries in OthersList use
// bookmark: and mime: names.
const std::string kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbel version=\"1.0\"\n"
    "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
    "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
    ">\n";

// Each call gives the same application name and command, so adding one file again counts as a
// further use by one application rather than as a second application. On false, `error` holds the
// text the tests search.
bool AddProject(const fs::path& list, const fs::path& project, std::string& error) {
    return RecentFiles(list).Add(File(project), "application/x-kinemoproj", "tessel-host",
                                 "tessel-host %u", error);
}

// Runs `call` and expects it back without anybody writing to `fifo`. If it blocks (opening the
// FIFO), the FIFO is opened for writing so that it ends and the test can fail instead of hang.
template <typename Call>
auto ReturnsWithoutAWriter(const fs::path& fifo, Call call) {
    // The explicit launch policy matters: under the default one the call could be deferred,
    // wait_for would report that at once instead of a timeout, and get() would then run the call
    // on this thread, where a block hangs the test.
    auto result = std::async(std::launch::async, call);
    if (result.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
        ADD_FAILURE() << "blocked on " << fifo;
        // A reader blocked in open() is let go as soon as the FIFO has a writer, and the close
        // that follows gives it end of file. O_NONBLOCK keeps this open from blocking in its turn:
        // with no reader there it fails and fd is negative.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // Waits for the call to end and rethrows whatever it threw. Whatever the call wrote through
    // captured references is complete once this returns, so callers can read it without a lock.
    return result.get();
}

// A FIFO, or a link to /dev/zero, where a desktop file should be: read at once as nothing,
// never waited on, never read without end.
class NotARegularFile : public ::testing::TestWithParam<bool> {
protected:
    // `name` as a FIFO (GetParam() false) or as a link to /dev/zero.
    fs::path Make(const std::string& name) const {
        const fs::path path = scratch.path / name;
        if (GetParam()) {
            // Following the link leads to a character device whose reads never reach an end, so a
            // reader that trusts the name alone would go on without limit.
            fs::create_symlink("/dev/zero", path);
        } else {
            EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        }
        return path;
    }
    // GoogleTest builds a new fixture for each test and parameter, so the same file name can be a
    // FIFO in one run and a link in the next without a clash.
    Scratch scratch;
};

TEST_P(NotARegularFile, TheRecentListIsEmptyAndIsNotWritten) {
    const fs::path list = Make("recently-used.xbel");
    EXPECT_TRUE(ReturnsWithoutAWriter(list, [&] { return RecentFiles(list).Files(); }).empty());
    std::string error;
    // Adding has to read the list before it can write it, so it could block on the FIFO just as
    // reading does and needs the same guard.
    EXPECT_FALSE(ReturnsWithoutAWriter(
        list, [&] { return AddProject(list, scratch.path / "a.kinemoproj", error); }));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    // symlink_status looks at the path itself, not at its target. A new list renamed over the path
    // would show up here as a regular file, whichever of the two kinds stood there before.
    EXPECT_EQ(fs::symlink_status(list).type(),
              GetParam() ? fs::file_type::symlink : fs::file_type::fifo)
        << "left as it was";
}

TEST_P(NotARegularFile, TheBookmarksNameNoFolder) {
    const fs::path bookmarks = Make("bookmarks");
    EXPECT_TRUE(ReturnsWithoutAWriter(bookmarks, [&] {
                    return vell::sharedui::BookmarkedFolders(bookmarks);
                }).empty());
}

INSTANTIATE_TEST_SUITE_P(FifoOrDevZero, NotARegularFile, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "LinkToDevZero" : "Fifo"; });

TEST(DesktopFileSize, ListsLargerThanAnyDesktopWritesAreNotRead) {
    const Scratch scratch;
    const fs::path folder = scratch.path / "kept";
    fs::create_directory(folder);
    // A valid first line, then far more than any bookmarks file holds.
    const fs::path bookmarks =
        scratch.Write("bookmarks", Uri(folder) + "\n" + std::string(9u << 20, '#') + "\n");
    // The first line names a folder that exists, so a reader that took only the start of the file
    // would return one folder. An empty result means the file was refused as a whole. The filler
    // is 9 << 20, that is 9,437,184 bytes.
    EXPECT_TRUE(vell::sharedui::BookmarkedFolders(bookmarks).empty());

    // The padding is 33 << 20, or 34,603,008 spaces inside an XML comment, so the document stays
    // well formed and only its size stands against it. It holds no entries, so it is the error
    // from the add below that shows the size was the reason.
    const std::string huge = kHeader + "<!--" + std::string(33u << 20, ' ') + "-->\n</xbel>\n";
    const fs::path list = scratch.Write("recently-used.xbel", huge);
    EXPECT_TRUE(RecentFiles(list).Files().empty());
    std::string error;
    EXPECT_FALSE(AddProject(list, scratch.path / "a.kinemoproj", error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    // The refused add must not have cut the list short or replaced it with a small new one.
    EXPECT_EQ(fs::file_size(list), huge.size());
}

TEST(DesktopBookmarks, ManyBookmarksKeepTheirOrderOnceEach) {
    const Scratch scratch;
    std::vector<fs::path> folders;
    for (int i = 0; i < 40; ++i) {
        folders.push_back(scratch.path / ("f" + std::to_string(i)));
        fs::create_directory(folders.back());
    }
    // 20,000 lines: each folder many times over, in a shuffled order, and a missing one.
    std::mt19937 random(7);
    std::string text;
    std::vector<Dir> expected;
    std::set<fs::path> seen;
    for (int line = 0; line < 20000; ++line) {
        // The generator has a fixed seed and its raw output is used with a plain modulo, not a
        // distribution, so every platform gets the same sequence of lines.
        const fs::path& folder = folders[random() % folders.size()];
        text += Uri(folder) + " label " + std::to_string(line) + "\n";
        if (line % 97 == 0) {
            text += Uri(scratch.path / "missing") + "\n";
        }
        // insert() reports true only the first time a folder is seen, so `expected` ends up in
        // order of first appearance, with later repeats ignored.
        if (seen.insert(folder).second) {
            expected.emplace_back(folder);
        }
    }
    EXPECT_EQ(vell::sharedui::BookmarkedFolders(scratch.Write("bookmarks", text)), expected);
}

// Two other applications' entries, one with no application element at all, and a comment.
std::string OthersList(const fs::path& folder) {
    // The two entries differ where an edit could go wrong. The first has its own MIME type, an
    // application with count 4, a group and escaped text; the second is a self-closing element, so
    // recording a use there means giving it content. Their dates, 2024 and 2023, also settle the
    // order Files() is expected to return.
    return kHeader + "  <!-- kept by hand -->\n" + "  <bookmark href=\"" +
           Uri(folder / "a.kinemoproj") +
           "\" added=\"2024-01-01T00:00:00Z\" modified=\"2024-01-01T00:00:00Z\" "
           "visited=\"2024-01-01T00:00:00Z\">\n"
           "    <title>Their &amp; title</title>\n"
           "    <info>\n"
           "      <metadata owner=\"http://freedesktop.org\">\n"
           "        <mime:mime-type type=\"application/x-theirs\"/>\n"
           "        <bookmark:applications>\n"
           "          <bookmark:application name=\"Editor\" exec=\"&apos;editor %u&apos;\" "
           "modified=\"2024-01-01T00:00:00Z\" count=\"4\"/>\n"
           "        </bookmark:applications>\n"
           "        <bookmark:groups><bookmark:group>Edits</bookmark:group></bookmark:groups>\n"
           "      </metadata>\n"
           "    </info>\n"
           "  </bookmark>\n"
           "  <bookmark href=\"" +
           Uri(folder / "bare.txt") +
           "\" added=\"2023-05-05T00:00:00Z\" modified=\"2023-05-05T00:00:00Z\" "
           "visited=\"2023-05-05T00:00:00Z\"/>\n"
           "</xbel>\n";
}

// What a GLib reader of the list sees, and what it says on stderr.
struct GlibView {
    std::vector<std::string> uris;
    std::string warnings;
};

// Uses GLib's own parser as a second opinion on what the library wrote. A list that does not load
// gives no URIs rather than a failure here, so callers check the count or the names. GoogleTest
// allows one stderr capture at a time, so a caller must have ended its own before calling this.
GlibView ReadWithGlib(const fs::path& list) {
    GlibView view;
    testing::internal::CaptureStderr();
    GBookmarkFile* file = g_bookmark_file_new();
    if (g_bookmark_file_load_from_file(file, list.c_str(), nullptr)) {
        gsize count = 0;
        gchar** uris = g_bookmark_file_get_uris(file, &count);
        for (gsize i = 0; i < count; ++i) {
            view.uris.emplace_back(uris[i]);
        }
        // The array and its strings belong to the caller and are freed together; the view already
        // holds copies.
        g_strfreev(uris);
    }
    g_bookmark_file_free(file);
    view.warnings = testing::internal::GetCapturedStderr();
    return view;
}

TEST(RecentListEdit, OtherApplicationsEntriesStayByteForByte) {
    const Scratch scratch;
    const std::string before = OthersList(scratch.path);
    const fs::path list = scratch.Write("recently-used.xbel", before);
    std::string error;
    testing::internal::CaptureStderr();
    const bool added = AddProject(list, scratch.path / "mine.kinemoproj", error);
    // Fetching the text also ends the capture. It comes before the ASSERT so that a failed add
    // does not leave stderr captured, and before ReadWithGlib, which starts a capture of its own.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing said on the host's stderr";
    ASSERT_TRUE(added) << error;
    const std::string after = FileContents(list);
    // Only added: everything that was there is there in order, the new entry before </xbel>.
    const std::size_t end = before.rfind("</xbel>");
    // Compares raw bytes up to the old closing tag, so a list that was parsed and written out
    // again with other spacing, quoting or escapes fails even if it means the same.
    EXPECT_EQ(after.substr(0, end), before.substr(0, end));
    EXPECT_NE(after.find(Uri(scratch.path / "mine.kinemoproj"), end), std::string::npos);

    const GlibView glib = ReadWithGlib(list);
    EXPECT_EQ(glib.uris.size(), 3u) << after;
    // Newest use first: the entry just added, then the one from 2024, then the one from 2023. In
    // the file itself the new entry stands last, so the result does not simply follow the file's
    // order.
    EXPECT_EQ(RecentFiles(list).Files(), (std::vector<File>{File(scratch.path / "mine.kinemoproj"),
                                                            File(scratch.path / "a.kinemoproj"),
                                                            File(scratch.path / "bare.txt")}));
}

TEST(RecentListEdit, UsingAnotherApplicationsFileAddsOnlyOurUse) {
    const Scratch scratch;
    const std::string before = OthersList(scratch.path);
    const fs::path list = scratch.Write("recently-used.xbel", before);
    std::string error;
    // The first file comes twice, so its entry must reach a count of 2 for this application, and
    // it comes last, so it must lead the list at the end. The bare entry in between is used once.
    for (const char* name : {"a.kinemoproj", "bare.txt", "a.kinemoproj"}) {
        ASSERT_TRUE(AddProject(list, scratch.path / name, error)) << error;
    }
    const std::string after = FileContents(list);
    EXPECT_NE(after.find("<mime:mime-type type=\"application/x-theirs\"/>"), std::string::npos)
        << "their MIME type stays: " << after;
    // The text searched for is our MIME type directly before the Editor's application block.
    // Finding it would mean that our type had replaced theirs or been put in after it.
    EXPECT_EQ(after.find("application/x-kinemoproj\"/>\n        <bookmark:applications>\n"
                         "          <bookmark:application name=\"Editor\""),
              std::string::npos);
    EXPECT_NE(after.find("name=\"Editor\" exec=\"&apos;editor %u&apos;\" "
                         "modified=\"2024-01-01T00:00:00Z\" count=\"4\"/>"),
              std::string::npos)
        << "their application entry stays as it was: " << after;
    EXPECT_NE(after.find("<title>Their &amp; title</title>"), std::string::npos);
    EXPECT_NE(
        after.find("<bookmark:groups><bookmark:group>Edits</bookmark:group></bookmark:groups>"),
        std::string::npos);
    EXPECT_NE(after.find("<!-- kept by hand -->"), std::string::npos);
    EXPECT_NE(after.find("name=\"tessel-host\""), std::string::npos);
    // The Editor's count is 4, so a count of 2 can only come from our own two uses of the first
    // file.
    EXPECT_NE(after.find("count=\"2\""), std::string::npos) << "used twice: " << after;

    GBookmarkFile* file = g_bookmark_file_new();
    ASSERT_TRUE(g_bookmark_file_load_from_file(file, list.c_str(), nullptr)) << after;
    const std::string bare = Uri(scratch.path / "bare.txt");
    // This entry had no metadata at all, so GLib finding the application shows that the
    // self-closing element was opened up into the structure other readers expect.
    EXPECT_TRUE(g_bookmark_file_has_application(file, bare.c_str(), "tessel-host", nullptr));
    gchar* mime = g_bookmark_file_get_mime_type(file, bare.c_str(), nullptr);
    EXPECT_STREQ(mime, "application/x-kinemoproj") << "a file with no type gets ours";
    g_free(mime);
    const std::string theirs = Uri(scratch.path / "a.kinemoproj");
    mime = g_bookmark_file_get_mime_type(file, theirs.c_str(), nullptr);
    EXPECT_STREQ(mime, "application/x-theirs");
    g_free(mime);
    guint count = 0;
    EXPECT_TRUE(g_bookmark_file_get_application_info(file, theirs.c_str(), "Editor", nullptr,
                                                     &count, nullptr, nullptr));
    EXPECT_EQ(count, 4u);
    g_bookmark_file_free(file);
    EXPECT_EQ(RecentFiles(list).Files().front(), File(scratch.path / "a.kinemoproj"));
}

TEST(RecentListEdit, ANameThatIsNotUtf8IsListedWithItsBytes) {
    const Scratch scratch;
    const fs::path list = scratch.path / "recently-used.xbel";
    // Neither byte is valid UTF-8 where it stands. The space and the dot after the escapes also
    // end them, since a hex escape takes in every hex digit that follows it.
    const fs::path project = scratch.path / "caf\xE9 \xFF.kinemoproj";
    std::string error;
    ASSERT_TRUE(AddProject(list, project, error)) << error;
    // Each byte is escaped by itself: E9 becomes %E9, the space %20 and FF %FF. A conversion to
    // UTF-8 first would have turned E9 into two bytes.
    EXPECT_NE(FileContents(list).find("caf%E9%20%FF.kinemoproj"), std::string::npos)
        << FileContents(list);
    const std::vector<File> files = RecentFiles(list).Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].GetFSPath().native(), project.native());
}

TEST(RecentListEdit, TheListKeepsItsModeItsOwnerAndItsLink) {
    const Scratch scratch;
    std::string error;
    const fs::path made = scratch.path / "new" / "recently-used.xbel";
    // The folder "new" does not exist yet, so adding has to create it as well as the list.
    ASSERT_TRUE(AddProject(made, scratch.path / "x.kinemoproj", error)) << error;
    EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_read | fs::perms::owner_write)
        << "a new list is private";

    const fs::path list = scratch.Write("real.xbel", kHeader + "</xbel>\n");
    // 0640 differs from the 0600 that a new list gets, so a replacement that did not carry the
    // mode over would be noticed.
    ASSERT_EQ(::chmod(list.c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    // Only root can give a file away, so the owner and group are checked just when the test runs
    // as root.
    if (root) {
        ASSERT_EQ(::chown(list.c_str(), 65534, 65534), 0);
    }
    const fs::path link = scratch.path / "recently-used.xbel";
    // The target is relative and so resolves against the link's own folder, not the working
    // directory. The edit has to land in real.xbel.
    fs::create_symlink("real.xbel", link);
    ASSERT_TRUE(AddProject(link, scratch.path / "x.kinemoproj", error)) << error;
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    struct stat info {};
    ASSERT_EQ(::stat(list.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions with the setuid,
    // setgid and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    }
    EXPECT_EQ(RecentFiles(link).Files(), std::vector<File>{File(scratch.path / "x.kinemoproj")});
    // The search is for names built on the real file rather than the link, because a replacement
    // has to be prepared beside the file it is renamed over.
    for (const auto& entry : fs::directory_iterator(scratch.path)) {
        EXPECT_EQ(entry.path().filename().string().find(".real.xbel."), std::string::npos)
            << "no temporary file left: " << entry.path();
    }
}

TEST(RecentListEdit, AReadOnlyListIsLeftAlone) {
    const Scratch scratch;
    const std::string before = kHeader + "</xbel>\n";
    const fs::path list = scratch.Write("recently-used.xbel", before);
    ASSERT_EQ(::chmod(list.c_str(), 0400), 0);
    struct stat original {};
    ASSERT_EQ(::stat(list.c_str(), &original), 0);
    std::string error;
    EXPECT_FALSE(AddProject(list, scratch.path / "x.kinemoproj", error));
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    struct stat info {};
    ASSERT_EQ(::stat(list.c_str(), &info), 0);
    // Renaming over a file needs write permission on its folder, not on the file, so mode 0400
    // alone would not prevent a replacement. The same inode number shows that the file is still
    // the original one.
    EXPECT_EQ(info.st_ino, original.st_ino) << "not replaced";
    EXPECT_EQ(info.st_mode & 07777, 0400u);
    EXPECT_EQ(FileContents(list), before);
}

// Another program adds its entries the way GLib's writers do (read, add, write a new file and
// rename it over the list) while imports add theirs: none of the other program's entries is lost.
TEST(RecentListEdit, AnotherWriterAtTheSameTimeLosesNothing) {
    const Scratch scratch;
    const fs::path list = scratch.Write("recently-used.xbel", kHeader + "</xbel>\n");
    constexpr int kTheirs = 250;
    std::atomic<bool> theyAreDone{false};
    std::thread other([&] {
        for (int i = 0; i < kTheirs; ++i) {
            GBookmarkFile* file = g_bookmark_file_new();
            // The list is loaded afresh each round, so this writer carries over what it finds. An
            // import that lands between this load and the write below is overwritten, which is why
            // only the other program's entries are counted at the end.
            g_bookmark_file_load_from_file(file, list.c_str(), nullptr);
            const std::string uri = Uri(scratch.path / ("theirs-" + std::to_string(i) + ".txt"));
            g_bookmark_file_set_mime_type(file, uri.c_str(), "text/plain");
            g_bookmark_file_add_application(file, uri.c_str(), "Other", "other %u");
            g_bookmark_file_to_file(file, list.c_str(), nullptr);
            g_bookmark_file_free(file);
        }
        theyAreDone = true;
    });
    int ours = 0;
    std::string error;
    // While the other program writes without pause, an edit may give up after its bounded
    // retries (and says so); once it is done, every edit goes through.
    while (!theyAreDone) {
        // The counter goes up whether or not the add succeeds, so each attempt names a different
        // file and `ours` ends as the number of attempts.
        const fs::path project = scratch.path / ("ours-" + std::to_string(ours++) + ".kinemoproj");
        if (!AddProject(list, project, error)) {
            EXPECT_NE(error.find("keeps changing"), std::string::npos) << error;
        }
    }
    // The flag is set after the last write, so from here on nothing else touches the list and each
    // of the 20 adds below must succeed.
    other.join();
    for (int quiet = 0; quiet < 20; ++quiet) {
        const fs::path project = scratch.path / ("ours-" + std::to_string(ours++) + ".kinemoproj");
        EXPECT_TRUE(AddProject(list, project, error)) << error;
    }
    const GlibView glib = ReadWithGlib(list);
    const std::set<std::string> uris(glib.uris.begin(), glib.uris.end());
    int theirsKept = 0;
    for (int i = 0; i < kTheirs; ++i) {
        // count() on a set gives 0 or 1, so the sum reaches kTheirs only if every one of the 250
        // names is present.
        theirsKept += uris.count(Uri(scratch.path / ("theirs-" + std::to_string(i) + ".txt")));
    }
    EXPECT_EQ(theirsKept, kTheirs) << "after " << ours << " imports";
    EXPECT_EQ(glib.warnings, "");
}

}  // namespace
