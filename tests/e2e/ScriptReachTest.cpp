// The script player clicks only where a person could: a row it cannot bring into view is a
// script-error, never a click beside the view.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "E2ESupport.h"
#include "HostProcess.h"

namespace {

using tesselhost::testing::RunHost;
using tesselhost::testing::Samples;
using tesselhost::testing::ScratchFolder;

// Runs one script against the same sample at two depths. The folder names are numbered from 1, so
// two folders give folder-number-1/folder-number-2/Trailer.kinemoproj. Both runs go on to `tree`
// and `cancel`, whatever became of the selection.
TEST(ScriptReach, AFileTooDeepToReachIsAScriptErrorAndAReachableOneIsSelected) {
    struct DepthCase {
        int folders;
        bool reachable;
    };
    for (const DepthCase test : {DepthCase{2, true}, DepthCase{13, false}}) {
        // A new folder for each case, so the deep run does not see the shallow case's copy.
        ScratchFolder folder;
        std::filesystem::path deep = folder.Path();
        for (int i = 1; i <= test.folders; ++i) {
            deep /= "folder-number-" + std::to_string(i);
        }
        std::filesystem::create_directories(deep);
        std::filesystem::copy_file(Samples() / "Trailer.kinemoproj", deep / "Trailer.kinemoproj");
        const auto script =
            folder.Write("script.txt", "select-file \"" + (deep / "Trailer.kinemoproj").string() +
                                           "\"\ntree\ncancel\n");
        const auto run = RunHost({"--no-settings", "--root", folder.Path().string(), "--script",
                                  script.string(), "import"});
        // A script error does not change the exit code: the unreachable case ends with 0 as well,
        // which is why the errors are checked separately.
        EXPECT_EQ(run.exitCode, 0) << test.folders << run.stderrText;
        const auto errors = run.Events("script-error");
        const auto tree = run.Single("tree");
        if (test.reachable) {
            EXPECT_TRUE(errors.empty()) << run.stdoutText;
            EXPECT_FALSE(tree["entries"].empty()) << test.folders;
        } else {
            ASSERT_EQ(errors.size(), 1u) << run.stdoutText;
            EXPECT_EQ(errors[0]["line"], 1);
            EXPECT_NE(errors[0]["message"].get<std::string>().find("cannot be scrolled into view"),
                      std::string::npos)
                << errors[0];
            // An empty tree shows that no other project was clicked in place of the one out of
            // reach.
            EXPECT_TRUE(tree["entries"].empty());
        }
    }
}

// Tries a file one folder below the big one and another two folders below it. The script does not
// wait explicitly, so select-file itself has to cope with a listing that is not complete at first.
TEST(ScriptReach, AFileInOrBelowAFolderTooBigToReadAtOnceIsSelected) {
    ScratchFolder folder;
    // More entries than the browser reads at once: the rest would come from a worker.
    const std::filesystem::path big = folder.Path() / "many";
    std::filesystem::create_directories(big / "deep" / "er");
    for (int i = 0; i < 1500; ++i) {
        // The temporary stream creates an empty file and closes it at once. The project extension
        // matters: it keeps these entries among those the browser lists, so they add to the
        // folder's size.
        std::ofstream(big / ("clip-" + std::to_string(i) + ".kinemoproj"));
    }
    for (const std::filesystem::path& target :
         {big / "zz" / "Trailer.kinemoproj", big / "deep" / "er" / "Trailer.kinemoproj"}) {
        // Made inside the loop: "zz" joins the 1,500 clips and "deep" before the first run and is
        // still there for the second.
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(Samples() / "Trailer.kinemoproj", target,
                                   std::filesystem::copy_options::overwrite_existing);
        const auto script =
            folder.Write("script.txt", "select-file \"" + target.string() + "\"\ntree\ncancel\n");
        const auto run = RunHost({"--no-settings", "--root", folder.Path().string(), "--script",
                                  script.string(), "import"});
        EXPECT_EQ(run.exitCode, 0) << target << run.stderrText;
        EXPECT_TRUE(run.Events("script-error").empty()) << target << run.stdoutText;
        // The clips are empty files, so rows in the tree mean that the real copy was opened.
        EXPECT_FALSE(run.Single("tree")["entries"].empty()) << target;
    }
}

}  // namespace
