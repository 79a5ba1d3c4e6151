// The script player clicks only where a person could: a row it cannot bring into view is a
// script-error, never a click beside the view.
#include <gtest/gtest.h>

#include <filesystem>

#include "E2ESupport.h"
#include "HostProcess.h"

namespace {

using tesselhost::testing::RunHost;
using tesselhost::testing::Samples;
using tesselhost::testing::ScratchFolder;

TEST(ScriptReach, AFileTooDeepToReachIsAScriptErrorAndAReachableOneIsSelected) {
    struct DepthCase {
        int folders;
        bool reachable;
    };
    for (const DepthCase test : {DepthCase{2, true}, DepthCase{13, false}}) {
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
            EXPECT_TRUE(tree["entries"].empty());
        }
    }
}

}  // namespace
