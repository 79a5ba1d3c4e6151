// Every link-service operation failing at its 1st, 2nd, 3rd and 5th call, with the lost-server
// code and a plain one, through each host command that reaches the link service, with embedded
// servers and with a daemon of the host's own: each run ends with exit code 0 or 1 and its exit
// line, and leaves no project open unless the failing call is the close itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "E2ESupport.h"
#include "HostProcess.h"

namespace {

using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::Samples;
using tesselhost::testing::ScratchFolder;

// Runs the host as a separate process for each combination of operation, call number and code, and
// judges it from outside by its exit code and last output line. The test parameter picks the
// command, and Invocation turns it into arguments and standard input. The test body lists the
// faults, checks that the command works without one, then lets a few threads take faults from the
// shared list. They gather failures under a mutex, and a single expectation reports them once the
// threads are joined. An operation left out of this list is not swept.
const std::vector<std::string> kOperations = {
    "Server.GetServerName",  "Server.GetSourceKind", "Server.GetProjectExtensions",
    "Server.OpenProject",    "Server.CloseProject",  "Project.GetFile",
    "Project.GetSource",     "Project.GetRootItem",  "Container.GetFirstItem",
    "Container.GetNextItem", "Item.GetName",         "Item.GetGuid",
    "Item.GetType",
};
const std::vector<int> kCalls = {1, 2, 3, 5};
const std::vector<std::string> kCodes = {"0x800706BA", "5"};

// "clip" and "select" are host commands of their own; another name is passed to import as its
// --form, so "callback", "project" and "file" are three forms of the same command.
struct SweepCommand {
    std::string name;
    bool spawnLinkd;
};

class FaultSweep : public ::testing::TestWithParam<SweepCommand> {
protected:
    // The host's arguments and standard input for the command, all of it succeeding when no
    // fault is injected.
    std::pair<std::vector<std::string>, std::string> Invocation() const {
        const std::string trailer = (Samples() / "Trailer.kinemoproj").string();
        const std::string edit = (Samples() / "Edit.vireoproj").string();
        std::vector<std::string> args = {"--no-settings", "--root", Samples().string()};
        if (GetParam().spawnLinkd) {
            args.push_back("--spawn-linkd");
        }
        const std::string& name = GetParam().name;
        if (name == "clip") {
            // The "-" goes with the clip text returned as standard input. The clip names one
            // source in each of two projects, so this command works with more than one project in
            // a run.
            args.insert(args.end(), {"clip", "-"});
            return {args, "<Clip><Source><ProjectPath>" + trailer +
                              "</ProjectPath><ID>a1000000-0000-4000-8000-000000000004</ID>"
                              "</Source><Source><ProjectPath>" +
                              edit +
                              "</ProjectPath><ID>b2000000-0000-4000-8000-000000000005</ID>"
                              "</Source></Clip>"};
        }
        if (name == "select") {
            args.insert(args.end(), {"--script", selectScript.string(), "select", trailer});
            return {args, ""};
        }
        args.insert(args.end(), {"--script", importScript.string(), "import", "--form", name});
        return {args, ""};
    }

    // Must stay declared before the two script paths: members are initialised in declaration
    // order, and the initialisers below write into this folder.
    ScratchFolder folder;
    const std::filesystem::path importScript =
        folder.Write("import.txt", "select-file \"" + (Samples() / "Trailer.kinemoproj").string() +
                                       "\"\nexpand \"Main Titles\"\nselect \"Opening Shot\"\nok\n");
    const std::filesystem::path selectScript =
        folder.Write("select.txt", "expand \"Main Titles\"\nselect \"Opening Shot\"\nok\n");
};

TEST_P(FaultSweep, EveryRunEndsCleanly) {
    struct Run {
        std::string faults;
        bool closeFails;
    };
    // 13 operations, 4 call numbers and 2 codes make 104 runs for each parameter. An entry reads
    // like "Server.OpenProject@2=5": code 5 at the second call of that operation.
    std::vector<Run> runs;
    for (const auto& operation : kOperations) {
        for (const int call : kCalls) {
            for (const auto& code : kCodes) {
                runs.push_back({operation + "@" + std::to_string(call) + "=" + code,
                                operation == "Server.CloseProject"});
            }
        }
    }
    const auto [args, input] = Invocation();
    {
        // Exit code 1 is accepted in the sweep below, so a command that failed for some other
        // reason would pass there unnoticed. This run demands 0 and ends the test early otherwise.
        const HostRun clean = RunHost(args, input, {{"TESSEL_FAULTS", ""}});
        ASSERT_EQ(clean.exitCode, 0) << "the command fails without faults:\n" << clean.stderrText;
    }

    std::atomic<std::size_t> next{0};
    std::mutex failuresMutex;
    std::vector<std::string> failures;
    const auto work = [&] {
        // The atomic post-increment gives each index to one worker only. A worker stops when it
        // draws an index past the end.
        for (std::size_t i; (i = next++) < runs.size();) {
            const HostRun run = RunHost(args, input, {{"TESSEL_FAULTS", runs[i].faults}});
            std::string fault;
            // Only the first miss is kept, and the order matters: open_projects is read only from
            // a line already known to be the exit line. One open project passes when the close was
            // the operation told to fail; two do not, even then.
            if (run.exitCode != 0 && run.exitCode != 1) {
                fault = "exit code " + std::to_string(run.exitCode);
            } else if (run.lines.empty() || run.lines.back().value("event", "") != "exit") {
                fault = "no exit line";
            } else if (const int open = run.lines.back()["open_projects"];
                       open != 0 && !(runs[i].closeFails && open == 1)) {
                fault = std::to_string(open) + " project(s) left open";
            }
            if (!fault.empty()) {
                std::lock_guard lock(failuresMutex);
                failures.push_back(runs[i].faults + ": " + fault + "\n" + run.stdoutText +
                                   run.stderrText);
            }
        }
    };
    // The runs are separate processes: several at once keep the sweep short on any machine.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 6u);
    // Between 2 and 6 threads, also where hardware_concurrency() gives 0 because the count is
    // unknown.
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < workers; ++t) {
        threads.emplace_back(work);
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Read without the mutex, since no worker is left after the joins. Only the first failure is
    // printed in full, as each one carries the whole output of its run.
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << runs.size()
                                  << " runs did not end cleanly; the first:\n"
                                  << (failures.empty() ? "" : failures.front());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FaultSweep,
    ::testing::Values(SweepCommand{"callback", false}, SweepCommand{"project", false},
                      SweepCommand{"file", false}, SweepCommand{"select", false},
                      SweepCommand{"clip", false}, SweepCommand{"callback", true},
                      SweepCommand{"project", true}, SweepCommand{"file", true},
                      SweepCommand{"select", true}, SweepCommand{"clip", true}),
    [](const auto& info) {
        // The suffix keeps the names unique, as gtest requires: "clip" appears twice and becomes
        // clip_Embedded and clip_SpawnedLinkd.
        return info.param.name + (info.param.spawnLinkd ? "_SpawnedLinkd" : "_Embedded");
    });

}  // namespace
