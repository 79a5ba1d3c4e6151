// The host's settings and servers files when they are not what they should be: FIFOs,
// devices, folders, huge files, links, files left unreadable twice, and a save cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "E2ESupport.h"
#include "HostProcess.h"
#include "moxcore/proplist/PropListXML.h"
#include "moxcore/proplist/Rect32.h"

namespace {

using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::Samples;
using tesselhost::testing::ScratchFolder;

namespace fs = std::filesystem;

// Plants awkward settings and servers files in a scratch folder, runs the host on them, and checks
// the exit code, the warnings and what is left on disk. Tests of loading use dnd-type, a command
// that needs no dialog, while tests of saving cancel an import dialog, which stores its window
// rectangle. The two kinds of file are held to different rules: a bad settings file costs a
// warning and the host still ends with 0, but a bad servers file ends it with 1.
void ExpectExitLine(const HostRun& run) {
    ASSERT_FALSE(run.lines.empty()) << run.stderrText;
    EXPECT_EQ(run.lines.back().value("event", ""), "exit") << run.stdoutText;
}

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, which fails
// the callers' comparisons because they all expect some text.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lists one level only, by bare name. The sort is needed because directory iteration has no
// specified order and callers compare whole lists.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The settings a cancelled import dialog leaves: its window rectangle.
const std::string kRectKey = "OrvaneLink_ImportCompDlog_SzPos";

// Makes the host save its settings with the least effort. It leaves cancel.txt in the scratch
// folder, so a later listing of that folder has to expect it.
HostRun CancelImport(const ScratchFolder& folder, const fs::path& settings) {
    const auto script = folder.Write("cancel.txt", "cancel\n");
    return RunHost({"--settings", settings.string(), "--root", Samples().string(), "--script",
                    script.string(), "import"});
}

struct SpecialFile {
    std::string name;
    std::string kind;  // as the warning says it
    // Makes it at `path`; false when this machine does not allow it.
    std::function<bool(const fs::path& path)> make;
};

// Each maker reports failure instead of asserting, so that the test can skip a kind this machine
// refuses; making a device node usually needs privileges.
std::vector<SpecialFile> SpecialFiles() {
    return {
        {"FIFO", "a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
        {"folder", "a folder",
         [](const fs::path& p) {
             fs::create_directory(p);
             // A marker that lets the test prove the folder's content was left alone.
             std::ofstream(p / "inside.txt") << "mine";
             return true;
         }},
        // A device that reads as endless zeros, like /dev/zero.
        {"device", "a device",
         [](const fs::path& p) {
             return ::mknod(p.c_str(), S_IFCHR | 0600, ::makedev(1, 5)) == 0;
         }},
    };
}

TEST(HostSettingsFile, AFifoDeviceOrFolderIsNeitherReadNorMovedNorWritten) {
    for (const auto& special : SpecialFiles()) {
        ScratchFolder folder;
        const auto settings = folder / "settings.plist";
        if (!special.make(settings)) {
            std::cerr << "skipped: cannot make a " << special.name << " here\n";
            continue;
        }
        // Taken before the run for comparison afterwards. Asking for the type does not open the
        // file, so a FIFO cannot block the test here.
        const fs::file_type type = fs::status(settings).type();
        // A host that simply opened the FIFO for reading would wait for a writer that never comes,
        // and one that read the device would never reach an end.
        const auto run = RunHost({"--settings", settings.string(), "dnd-type"});
        EXPECT_EQ(run.exitCode, 0) << special.name << run.stderrText;
        EXPECT_NE(run.stderrText.find("is " + special.kind + ", not a regular file"),
                  std::string::npos)
            << special.name << ": " << run.stderrText;
        ExpectExitLine(run);
        EXPECT_EQ(fs::status(settings).type(), type) << special.name;
        // Only regular files are set aside under the .corrupt name; a special file stays where it
        // is.
        EXPECT_FALSE(fs::exists(folder / "settings.plist.corrupt")) << special.name;
        if (special.name == "folder") {
            EXPECT_EQ(Contents(settings / "inside.txt"), "mine");
        }
    }
}

TEST(HostSettingsFile, AHugeFileIsRefusedWithoutReadingItAndKept) {
    ScratchFolder folder;
    const auto settings = folder / "settings.plist";
    {
        // The inner scope closes the stream, so the full size is on disk before the host starts.
        // The limit is 16 MiB, or 16777216 bytes, and this file has 17825792 spaces after its
        // header.
        std::ofstream out(settings, std::ios::binary);
        out << "<?xml version='1.0'?>" << std::string(17u * 1024u * 1024u, ' ');
    }
    const auto run = RunHost({"--settings", settings.string(), "dnd-type"});
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_NE(run.stderrText.find("larger than 16777216 bytes"), std::string::npos)
        << run.stderrText;
    ExpectExitLine(run);
    // The 21 is the length of the XML header, so the kept file must be whole, 17825813 bytes, and
    // not cut at the limit.
    EXPECT_EQ(fs::file_size(folder / "settings.plist.corrupt"), 21u + 17u * 1024u * 1024u);
    EXPECT_NO_THROW(moxcore::proplist::ReadPropListFile(moxcore::filesupport::File(settings)));
}

TEST(HostSettingsFile, EachUnreadableFileIsKeptUnderItsOwnNumber) {
    ScratchFolder folder;
    const auto settings = folder / "settings.plist";
    const std::vector<std::string> broken = {"<first", "<second", "<third"};
    for (const auto& text : broken) {
        // The temporary stream is closed at the end of the statement, before the host runs. It
        // also overwrites the good file that the previous round's host left behind.
        std::ofstream(settings, std::ios::binary) << text;
        const auto run = RunHost({"--settings", settings.string(), "dnd-type"});
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    }
    // The first file set aside has no number and later ones count from 1. An earlier one is not
    // overwritten, so three bad files in a row leave three copies.
    EXPECT_EQ(Contents(folder / "settings.plist.corrupt"), "<first");
    EXPECT_EQ(Contents(folder / "settings.plist.corrupt.1"), "<second");
    EXPECT_EQ(Contents(folder / "settings.plist.corrupt.2"), "<third");
}

TEST(HostSettingsFile, ALinkIsWrittenThroughAndStaysALink) {
    struct LinkCase {
        std::string name;
        // When false, the link points to a file that is not there yet, and the save has to create
        // it at the far end.
        bool targetExists;
    };
    for (const LinkCase& test : {LinkCase{"to a file", true}, LinkCase{"dangling", false}}) {
        ScratchFolder folder;
        fs::create_directory(folder / "real");
        const auto target = folder / "real" / "settings.plist";
        if (test.targetExists) {
            moxcore::proplist::PropList kept;
            kept.SetString("other.key", "kept");
            moxcore::proplist::WritePropListFile(kept, moxcore::filesupport::File(target));
        }
        const auto link = folder / "settings.plist";
        // The target is relative to the link's own folder, not to the working directory.
        fs::create_symlink("real/settings.plist", link);

        const auto run = CancelImport(folder, link);
        EXPECT_EQ(run.exitCode, 0) << test.name << run.stderrText;
        // Saving by renaming a new file onto the link's path would replace the link with a regular
        // file and leave the target stale.
        EXPECT_TRUE(fs::is_symlink(link)) << test.name;
        EXPECT_EQ(fs::read_symlink(link), "real/settings.plist") << test.name;
        const auto written =
            moxcore::proplist::ReadPropListFile(moxcore::filesupport::File(target));
        EXPECT_TRUE(written.Has(kRectKey)) << test.name;
        // With an existing target the old key must survive beside the new one, so the save has to
        // keep what was loaded; with a dangling link there is no old key to find.
        EXPECT_EQ(written.Has("other.key"), test.targetExists) << test.name;
        // Nothing but the file itself in the target's folder.
        EXPECT_EQ(Names(folder / "real"), std::vector<std::string>{"settings.plist"}) << test.name;
    }
}

// A save killed in the middle leaves its temporary file; the next save clears it away.
TEST(HostSettingsFile, ASaveKilledHalfwayLeavesNothingAfterTheNextSave) {
    ScratchFolder folder;
    const auto settings = folder / "settings.plist";
    moxcore::proplist::PropList big;
    // 40'000 values of 200 characters make about 8 MB, so that each save lasts long enough to be
    // caught in the middle.
    for (int i = 0; i < 40'000; ++i) {
        big.SetString("key." + std::to_string(i), std::string(200, 'x'));
    }
    // The child never leaves its loop, so it cannot return into the test framework and run the
    // remaining tests a second time; the kill ends it.
    const pid_t writer = ::fork();
    if (writer == 0) {
        // Written again and again, so that the kill below meets one in the middle.
        for (;;) {
            moxcore::proplist::WritePropListFile(big, moxcore::filesupport::File(settings));
        }
    }
    // Waits for a temporary file beside the settings, then kills the writer.
    bool sawTemporary = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!sawTemporary && std::chrono::steady_clock::now() < deadline) {
        // Two names mean the settings file and a temporary one together. During the very first
        // save there may be no settings file yet, so a lone temporary does not count.
        sawTemporary = Names(folder.Path()).size() > 1;
    }
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ASSERT_TRUE(sawTemporary);
    // The writer can finish its save between the sighting and the kill. Then only settings.plist
    // is left, there is no leftover to clear, and the test has nothing to prove.
    if (Names(folder.Path()).size() == 1) {
        GTEST_SKIP() << "the kill came between two saves";
    }

    const auto run = CancelImport(folder, settings);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    // The cancel script comes from CancelImport; any third name would be the killed save's
    // leftover. The extra parentheses keep the macro from splitting its arguments at the comma
    // inside the braces.
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"cancel.txt", "settings.plist"}));
    EXPECT_TRUE(
        moxcore::proplist::ReadPropListFile(moxcore::filesupport::File(settings)).Has(kRectKey));
}

// A saved window rectangle of absurd size opens at a usable one, and that is what is saved back.
TEST(HostSettingsFile, AnAbsurdSavedRectangleOpensAndIsSavedAtAUsableSize) {
    struct RectCase {
        std::string name;
        moxcore::geom::Rect32 saved;
        moxcore::geom::Rect32 expected;
    };
    // Rectangles are left, top, width, height. Sizes are brought into a range while the corner
    // stays: 1 by 1 at (5, 5) becomes 375 by 200 at (5, 5), the largest possible size becomes 1920
    // by 1080, and 700 by 500 is already within range and is unchanged.
    const std::vector<RectCase> cases = {
        {"huge", {0, 0, INT32_MAX, INT32_MAX}, {0, 0, 1920, 1080}},
        {"tiny", {5, 5, 1, 1}, {5, 5, 375, 200}},
        {"sane", {100, 100, 700, 500}, {100, 100, 700, 500}},
    };
    for (const auto& test : cases) {
        ScratchFolder folder;
        const auto settings = folder / "settings.plist";
        moxcore::proplist::PropList list;
        moxcore::proplist::WriteRect32(kRectKey, test.saved, list);
        moxcore::proplist::WritePropListFile(list, moxcore::filesupport::File(settings));
        // The dump must come before the cancel, because it reports the window while the dialog is
        // still open.
        const auto script = folder.Write("dump.txt", "dump\ncancel\n");
        const auto run = RunHost({"--settings", settings.string(), "--root", Samples().string(),
                                  "--script", script.string(), "import"});
        EXPECT_EQ(run.exitCode, 0) << test.name << run.stderrText;
        const auto& r = test.expected;
        EXPECT_EQ(run.Single("dump")["window"], nlohmann::json({r.left, r.top, r.width, r.height}))
            << test.name;
        // The dump shows only the open window; reading the file back shows that the corrected
        // rectangle, not the absurd one, was stored.
        const auto saved = moxcore::proplist::ReadRect32(
            kRectKey, moxcore::proplist::ReadPropListFile(moxcore::filesupport::File(settings)));
        EXPECT_EQ(saved, test.expected) << test.name;
    }
}

TEST(HostServersFile, AFifoFolderOrHugeFileIsAClearError) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, "a FIFO"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder"},
        {"huge",
         [](const fs::path& p) {
             std::ofstream(p, std::ios::binary) << std::string(17u * 1024u * 1024u, ' ');
         },
         "larger than 16777216 bytes"},
    };
    for (const auto& test : cases) {
        ScratchFolder folder;
        const auto servers = folder / "servers.plist";
        test.make(servers);
        // dnd-type only prints a type name, yet it must fail too: a servers file that was asked
        // for and cannot be used stops the host whatever the command.
        const auto run = RunHost({"--servers", servers.string(), "dnd-type"});
        EXPECT_EQ(run.exitCode, 1) << test.name << run.stderrText;
        EXPECT_NE(run.stderrText.find(test.says), std::string::npos)
            << test.name << ": " << run.stderrText;
        ExpectExitLine(run);
        // Unlike a corrupt settings file, the servers file is not moved away.
        EXPECT_TRUE(fs::exists(servers)) << test.name;
    }
}

}  // namespace
