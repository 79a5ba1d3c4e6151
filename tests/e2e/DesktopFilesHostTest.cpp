// The host with the desktop's shared files replaced by what no desktop writes: a FIFO as the
// recently-used list and as the GTK bookmarks, or links to /dev/zero. The dialog opens, "Recent
// projects" expands to nothing, OK imports, and the files are left as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "E2ESupport.h"
#include "HostProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::ScratchFolder;

// The parameter picks the kind of file: true links both paths to /dev/zero, which never reaches an
// end, and false makes FIFOs, where a plain open for reading blocks until a writer comes. A host
// that read either one naively would hang or grow without limit.
class HostWithDesktopFiles : public ::testing::TestWithParam<bool> {
protected:
    HostWithDesktopFiles() {
        fs::create_directories(Home() / ".config" / "gtk-3.0");
        fs::create_directories(Home() / ".local" / "share");
        // Run passes no --root, so the project is placed inside the home folder that the host is
        // given.
        fs::copy_file(tesselhost::testing::Samples() / "Trailer.kinemoproj",
                      Home() / "Trailer.kinemoproj");
        for (const fs::path& file : {RecentList(), Bookmarks()}) {
            if (GetParam()) {
                fs::create_symlink("/dev/zero", file);
            } else {
                // A constructor cannot use the ASSERT macros, because they return a value-less
                // statement on failure; a failed mkfifo is recorded and the test still runs.
                EXPECT_EQ(::mkfifo(file.c_str(), 0600), 0);
            }
        }
    }
    fs::path Home() const { return scratch.Path() / "home"; }
    fs::path RecentList() const { return Home() / ".local" / "share" / "recently-used.xbel"; }
    fs::path Bookmarks() const { return Home() / ".config" / "gtk-3.0" / "bookmarks"; }
    // All three variables are set so that the host finds the prepared files and never the desktop
    // files of whoever runs the tests.
    HostRun Run(const std::string& script) const {
        const fs::path file = scratch.Write("script.txt", script);
        return RunHost({"--no-settings", "--script", file.string(), "import"}, {},
                       {{"HOME", Home().string()},
                        {"XDG_CONFIG_HOME", (Home() / ".config").string()},
                        {"XDG_DATA_HOME", (Home() / ".local" / "share").string()}});
    }

    ScratchFolder scratch;
};

TEST_P(HostWithDesktopFiles, TheDialogOpensRecentProjectsIsEmptyAndOkImports) {
    // The keys move to "Recent projects" and expand it, and "files" prints the list before
    // select-file changes it.
    const HostRun run =
        Run("key Down\nkey Right\nfiles\nselect-file \"" +
            (Home() / "Trailer.kinemoproj").string() + "\"\nselect \"Opening Shot\"\nok\n");
    ASSERT_EQ(run.exitCode, 0) << run.stdoutText << run.stderrText;
    const json files = run.Single("files");
    ASSERT_GE(files.at("entries").size(), 2u) << files;
    EXPECT_EQ(files.at("entries")[0].at("name"), "Recent projects");
    EXPECT_TRUE(files.at("entries")[0].at("expanded").get<bool>()) << files;
    // A child of the first entry would have depth 1, so depth 0 on the next entry proves that the
    // expanded folder is empty.
    EXPECT_EQ(files.at("entries")[1].at("depth"), 0) << "nothing under it: " << files;
    EXPECT_EQ(run.Single("import").at("project"), (Home() / "Trailer.kinemoproj").string());
    EXPECT_EQ(run.stderrText, "");
    for (const fs::path& file : {RecentList(), Bookmarks()}) {
        // symlink_status looks at the link itself; status would follow it and report the device. A
        // host that replaced either path with a regular file would fail here.
        EXPECT_EQ(fs::symlink_status(file).type(),
                  GetParam() ? fs::file_type::symlink : fs::file_type::fifo)
            << file << " left as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(FifoOrDevZero, HostWithDesktopFiles, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "LinkToDevZero" : "Fifo"; });

}  // namespace
