// Every host command ends with its exit line and exit code 0 or 1, whatever the link service
// throws on the way, with what it opened closed again.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "E2ESupport.h"
#include "HostProcess.h"

namespace {

using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::Samples;
using tesselhost::testing::ScratchFolder;

struct EndingCase {
    std::string name;
    std::vector<std::string> args;
    std::string faults;
    std::string script;
    int exitCode;
    int openProjects;
};

TEST(HostEnding, EveryFailureEndsWithTheExitLine) {
    ScratchFolder folder;
    const std::string trailer = (Samples() / "Trailer.kinemoproj").string();
    const auto pick = folder.Write("pick.txt", "select-file \"" + trailer +
                                                   "\"\n"
                                                   "select \"Opening Shot\"\n"
                                                   "ok\n");
    const auto cancel = folder.Write("cancel.txt", "cancel\n");
    const std::vector<EndingCase> cases = {
        {"select without --server, the server lookup fails",
         {"select", trailer},
         "Server.GetProjectExtensions@1=0x800706BA",
         cancel.string(),
         1,
         0},
        {"the project form's result line cannot read the project's file",
         {"import", "--form", "project"},
         // The first call is the dialog's own; the second writes the result line.
         "Project.GetFile@2=5",
         pick.string(),
         1,
         0},
        {"a servers file that is no property list",
         {"--servers", folder.Write("servers.plist", "<servers").string(), "dnd-type"},
         "",
         "",
         1,
         0},
        {"a spawned daemon that cannot start", {"--spawn-linkd", "dnd-type"}, "", "", 1, 0},
    };
    for (const auto& test : cases) {
        std::vector<std::string> args = {"--no-settings", "--root", Samples().string()};
        if (!test.script.empty()) {
            args.insert(args.end(), {"--script", test.script});
        }
        args.insert(args.end(), test.args.begin(), test.args.end());
        std::map<std::string, std::string> env = {{"TESSEL_FAULTS", test.faults}};
        if (test.name.find("spawned") != std::string::npos) {
            env["TESSEL_LINKD"] = (folder / "no-such-linkd").string();
        }
        const HostRun run = RunHost(args, "", env);
        EXPECT_EQ(run.exitCode, test.exitCode) << test.name << "\n" << run.stderrText;
        ASSERT_FALSE(run.lines.empty()) << test.name << "\n" << run.stderrText;
        EXPECT_EQ(run.lines.back(),
                  nlohmann::json({{"event", "exit"}, {"open_projects", test.openProjects}}))
            << test.name;
        EXPECT_FALSE(run.stderrText.empty()) << test.name;
    }
}

}  // namespace

namespace {

// Endless clip data is read only as far as the parser would take it.
TEST(HostClipLimit, EndlessClipDataIsRefusedAtTheParsersLimit) {
    // The host stops reading its input early: writing on is no reason for this test to die.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    for (const std::string source : {"/dev/zero", "-"}) {
        const std::string input = source == "-" ? std::string(270u * 1024u * 1024u, '<') : "";
        const HostRun run = RunHost({"clip", source}, input);
        EXPECT_EQ(run.exitCode, 1) << source << run.stderrText;
        EXPECT_NE(run.stderrText.find("larger than the parser's limit of 268435456 bytes"),
                  std::string::npos)
            << source << ": " << run.stderrText;
        ASSERT_FALSE(run.lines.empty()) << source;
        EXPECT_EQ(run.lines.back(), nlohmann::json({{"event", "exit"}, {"open_projects", 0}}));
    }
    std::signal(SIGPIPE, previous);
}

}  // namespace
