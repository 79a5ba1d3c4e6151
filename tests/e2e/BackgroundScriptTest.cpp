// The script player and background work: each command waits until no work is pending, `nowait`
// acts while it is, and the tree line says whether it is; an OK whose open is slow keeps the
// dialog open until it ends.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

// OK opens the chosen project once more. When that open is slow (here a delay; for a person, a
// file changed since the tree read it), the dialog stays open, OK disabled, until it ends; the
// player waits for it before the next line and at the end. What comes out is what a quick
// open gives.
const std::string kChooseOpeningShot = SelectTrailer() + "select \"Opening Shot\"\n";
const std::string kSlowOk = "Server.OpenProject@2=delay:1200";

// The OK button's "enabled" in each dump line.
std::vector<bool> OkEnabled(const HostRun& run) {
    std::vector<bool> enabled;
    for (const auto& dump : run.Events("dump")) {
        for (const auto& node : dump["nodes"]) {
            if (node["id"] == "OkButton") {
                enabled.push_back(node["enabled"]);
            }
        }
    }
    return enabled;
}

// Every line but the dumps and script errors, for comparing runs.
std::vector<nlohmann::json> Outcome(const HostRun& run) {
    std::vector<nlohmann::json> lines;
    for (const auto& line : run.lines) {
        if (line["event"] != "dump" && line["event"] != "script-error") {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(BackgroundScriptTest, ASlowOkKeepsTheDialogOpenThenGivesWhatAQuickOneGives) {
    for (const bool spawnLinkd : {false, true}) {
        SCOPED_TRACE(spawnLinkd ? "spawned daemon" : "embedded servers");
        const HostRun quick = RunScript(kChooseOpeningShot + "ok\n", "", spawnLinkd);
        ASSERT_EQ(quick.exitCode, 0) << quick.stderrText;
        ASSERT_EQ(quick.Single("result")["value"], true) << quick.stdoutText;

        const HostRun slow = RunScript(kChooseOpeningShot + "nowait ok\nnowait dump\nnowait ok\n",
                                       kSlowOk, spawnLinkd);
        EXPECT_EQ(slow.exitCode, 0) << slow.stderrText;
        EXPECT_EQ(OkEnabled(slow), std::vector<bool>{false}) << "busy while the project opens";
        // A person cannot click OK again meanwhile.
        const auto errors = slow.Events("script-error");
        ASSERT_EQ(errors.size(), 1u) << slow.stdoutText;
        EXPECT_EQ(errors[0]["line"], 5);
        EXPECT_NE(errors[0]["message"].get<std::string>().find("disabled"), std::string::npos);
        EXPECT_EQ(Outcome(slow), Outcome(quick));

        // A plain line after OK meets what follows the close: there is no dialog for it.
        const HostRun waited = RunScript(kChooseOpeningShot + "ok\ndump\n", kSlowOk, spawnLinkd);
        EXPECT_TRUE(waited.Events("dump").empty()) << waited.stdoutText;
        EXPECT_EQ(waited.Single("result")["value"], true);
        EXPECT_EQ(waited.Single("exit")["open_projects"], quick.Single("exit")["open_projects"]);
    }
}

TEST(BackgroundScriptTest, CancelDuringASlowOkClosesWhatItOpens) {
    for (const bool spawnLinkd : {false, true}) {
        SCOPED_TRACE(spawnLinkd ? "spawned daemon" : "embedded servers");
        const HostRun run =
            RunScript(kChooseOpeningShot + "nowait ok\nnowait cancel\n", kSlowOk, spawnLinkd);
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run.Single("result")["value"], false);
        EXPECT_TRUE(run.Events("alert").empty()) << run.stdoutText;
        EXPECT_EQ(run.Single("exit")["open_projects"], 0);
    }
}

// A slow OK that fails shows the alert a quick failure shows, and the dialog stays for another
// try: OK enabled again for the source still selected.
TEST(BackgroundScriptTest, ASlowOkThatFailsAlertsAndStaysOpen) {
    const std::string fails = "Server.OpenProject@2=0x80042302";
    const HostRun quick = RunScript(kChooseOpeningShot + "ok\ncancel\n", fails);
    ASSERT_EQ(quick.Events("alert").size(), 1u) << quick.stdoutText;
    const HostRun slow =
        RunScript(kChooseOpeningShot + "nowait ok\ndump\ncancel\n", kSlowOk + ";" + fails);
    EXPECT_EQ(slow.Events("alert"), quick.Events("alert"));
    EXPECT_EQ(OkEnabled(slow), std::vector<bool>{true});
    EXPECT_EQ(slow.Single("result")["value"], false);
    EXPECT_EQ(slow.Single("exit")["open_projects"], 0);
}

TEST(BackgroundScriptTest, NowaitNeedsACommand) {
    const HostRun run = RunScript("nowait\ncancel\n", "");
    ASSERT_EQ(run.Events("script-error").size(), 1u) << run.stdoutText;
    EXPECT_EQ(run.Events("script-error")[0]["line"], 1);
}

}  // namespace
