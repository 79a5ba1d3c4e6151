// The script player and background work: each command waits until no work is pending, `nowait`
// acts while it is, and the tree line says whether it is.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "E2ESupport.h"
#include "HostProcess.h"

namespace {

using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::Samples;
using tesselhost::testing::ScratchFolder;

const std::string kSlowOpen = "Server.OpenProject@1=delay:700";

std::string SelectTrailer() {
    return "select-file \"" + (Samples() / "Trailer.kinemoproj").string() + "\"\n";
}

HostRun RunScript(const std::string& script, const std::string& faults, bool spawnLinkd = false) {
    ScratchFolder folder;
    const auto file = folder.Write("script.txt", script);
    std::vector<std::string> args = {"--no-settings", "--root", Samples().string()};
    if (spawnLinkd) {
        args.push_back("--spawn-linkd");
    }
    args.insert(args.end(), {"--script", file.string(), "import", "--form", "project"});
    return RunHost(args, "", {{"TESSEL_FAULTS", faults}});
}

TEST(BackgroundScriptTest, CommandsWaitForASlowOpenAndNowaitSeesItPending) {
    const HostRun run = RunScript(SelectTrailer() + "nowait tree\ntree\n", kSlowOpen);
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;  // the script ends with the dialog open
    const auto trees = run.Events("tree");
    ASSERT_EQ(trees.size(), 2u) << run.stdoutText;
    EXPECT_TRUE(trees[0]["loading"]);
    EXPECT_TRUE(trees[0]["entries"].empty());
    EXPECT_FALSE(trees[1]["loading"]) << "the plain command waited for the open";
    EXPECT_EQ(trees[1]["entries"].size(), 4u);
    EXPECT_TRUE(run.Events("script-error").empty()) << run.stdoutText;
}

// Cancel during the open, in process and over a spawned daemon: false, and nothing counted open
// at exit (the abandoned open is closed as soon as it opens, or never opens before the exit).
TEST(BackgroundScriptTest, NowaitCancelDuringASlowOpenLeavesNothingOpen) {
    for (const bool spawnLinkd : {false, true}) {
        SCOPED_TRACE(spawnLinkd ? "spawned daemon" : "embedded servers");
        const HostRun run = RunScript(SelectTrailer() + "nowait cancel\n", kSlowOpen, spawnLinkd);
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run.Single("result")["value"], false);
        EXPECT_TRUE(run.Events("import").empty());
        EXPECT_TRUE(run.Events("alert").empty());
        EXPECT_EQ(run.Single("exit")["open_projects"], 0);
    }
}

// An open that takes half a minute, abandoned by Cancel: the host ends at once all the same, and
// counts nothing open.
TEST(BackgroundScriptTest, ExitNeverWaitsForAnOpenAbandonedByCancel) {
    for (const bool spawnLinkd : {false, true}) {
        SCOPED_TRACE(spawnLinkd ? "spawned daemon" : "embedded servers");
        const auto started = std::chrono::steady_clock::now();
        const HostRun run = RunScript(SelectTrailer() + "nowait cancel\n",
                                      "Server.OpenProject@1=delay:30000", spawnLinkd);
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run.Single("result")["value"], false);
        EXPECT_EQ(run.Single("exit")["open_projects"], 0);
        EXPECT_LT(took, std::chrono::seconds(20)) << "the exit waited for the abandoned open";
    }
}

TEST(BackgroundScriptTest, NowaitNeedsACommand) {
    const HostRun run = RunScript("nowait\ncancel\n", "");
    ASSERT_EQ(run.Events("script-error").size(), 1u) << run.stdoutText;
    EXPECT_EQ(run.Events("script-error")[0]["line"], 1);
}

}  // namespace
