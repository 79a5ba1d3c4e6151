// The dialogs used from the keyboard, through the host's script commands `key` and `type` and
// the focus that `dump` reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2ESupport.h"
#include "HostProcess.h"

namespace {

using nlohmann::json;
using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::Samples;
using tesselhost::testing::ScratchFolder;

// A project with one source, "Take N", whose id ends in N.
std::string ShotProject(int n) {
    char guid[40];
    std::snprintf(guid, sizeof guid, "d4000000-0000-4000-8000-%012d", n);
    auto pair = [](const std::string& key, const std::string& value) {
        return "<prop.pair><key>" + key + "</key>" + value + "</prop.pair>";
    };
    const std::string source =
        "<prop.list>" + pair("guid", "<string>" + std::string(guid) + "</string>") +
        pair("name", "<ustring>Take " + std::to_string(n) + "</ustring>") +
        pair("type", "<int type='signed' size='32'>0</int>") + "</prop.list>";
    const std::string children = "<prop.list>" +
                                 pair("count", "<int type='unsigned' size='32'>1</int>") +
                                 pair("child-0", source) + "</prop.list>";
    return "<?xml version='1.0'?><prop.map version='4'><prop.list>" +
           pair("TesselProject", "<int type='unsigned' size='32'>1</int>") +
           pair("root", "<prop.list>" + pair("children", children) +
                            pair("type", "<int type='signed' size='32'>1</int>") + "</prop.list>") +
           "</prop.list></prop.map>";
}

// A folder of `count` project files "Shot 1.kinemoproj" ... as the browser's only root.
class ShotFolder {
public:
    explicit ShotFolder(int count) {
        for (int n = 1; n <= count; ++n) {
            folder.Write("Shot " + std::to_string(n) + ".kinemoproj", ShotProject(n));
        }
    }
    HostRun Run(const std::vector<std::string>& command, const std::string& script) {
        const auto file = scripts.Write("script.txt", script);
        std::vector<std::string> args = {"--no-settings", "--root", folder.Path().string(),
                                         "--script", file.string()};
        args.insert(args.end(), command.begin(), command.end());
        return RunHost(args);
    }

    ScratchFolder folder;
    ScratchFolder scripts;
};

// The ids of the focused nodes of a dump line; a content view without an id is named by its
// scroll view's id.
std::vector<std::string> Focused(const json& dump) {
    std::vector<std::string> focused;
    std::string lastId;
    for (const json& node : dump["nodes"]) {
        const std::string id = node["id"];
        if (node["focused"]) {
            focused.push_back(id.empty() ? lastId : id);
        }
        if (!id.empty()) {
            lastId = id;
        }
    }
    return focused;
}

void ExpectNoScriptErrors(const HostRun& run) {
    EXPECT_TRUE(run.Events("script-error").empty()) << run.stdoutText;
    ASSERT_FALSE(run.lines.empty()) << run.stderrText;
    EXPECT_EQ(run.lines.back()["open_projects"], 0);
}

TEST(KeyboardScript, FocusStartsInTheBrowserAndTabFollowsReadingOrderSearchAfterTheBrowser) {
    ShotFolder shots(3);
    // OK is disabled until a source is chosen, so Tab passes it by; the search field, above
    // the source column, comes right after the browser whose project it searches.
    const auto run = shots.Run({"import"},
                               "dump\n"
                               "key Tab\ndump\n"
                               "key Tab\ndump\n"
                               "key Tab\ndump\n"
                               "key Tab\ndump\n"
                               "key Shift+Tab\ndump\n"
                               "key Shift+Tab\ndump\n"
                               "cancel\n");
    ExpectNoScriptErrors(run);
    std::vector<std::string> order;
    for (const json& dump : run.Events("dump")) {
        const auto focused = Focused(dump);
        ASSERT_EQ(focused.size(), 1u) << dump.dump();
        order.push_back(focused.front());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"ShellView", "Search", "CompView", "CancelButton",
                                               "ServerPopup", "CancelButton", "CompView"}));
}

TEST(KeyboardScript, TheSelectDialogOpensWithTheSourceTreeFocusedAndDownSelects) {
    const auto run =
        RunHost({"--no-settings", "--script", "/dev/stdin", "select",
                 (Samples() / "Trailer.kinemoproj").string()},
                "dump\nkey Down\ntree\nkey Tab\ndump\nkey Tab\ndump\nkey Tab\ndump\nkey Tab\ndump\n"
                "key Return\n");
    ExpectNoScriptErrors(run);
    const auto dumps = run.Events("dump");
    ASSERT_EQ(dumps.size(), 5u);
    EXPECT_EQ(Focused(dumps[0]), std::vector<std::string>{"CompView"});
    const json tree = run.Single("tree");
    EXPECT_TRUE(tree["entries"][0]["selected"]) << tree.dump();
    // The first row is a container, so OK stays disabled: CompView -> Cancel, then round to
    // the search field, the first stop of this dialog, and on to the tree.
    EXPECT_EQ(Focused(dumps[1]), std::vector<std::string>{"CancelButton"});
    EXPECT_EQ(Focused(dumps[2]), std::vector<std::string>{"Search"});
    EXPECT_EQ(Focused(dumps[3]), std::vector<std::string>{"CompView"});
    EXPECT_EQ(Focused(dumps[4]), std::vector<std::string>{"CancelButton"});
    // Return with Cancel focused cancels.
    EXPECT_EQ(run.Single("result")["value"], false);
}

TEST(KeyboardScript, ReturnOnTheFocusedCancelImportsNothing) {
    for (const std::string form : {"callback", "project"}) {
        SCOPED_TRACE(form);
        const auto run =
            RunHost({"--no-settings", "--root", Samples().string(), "--script", "/dev/stdin",
                     "import", "--form", form},
                    "select-file " + (Samples() / "Trailer.kinemoproj").string() +
                        "\nselect \"Opening Shot\"\ndump\nkey Tab\nkey Tab\ndump\nkey Return\n");
        ExpectNoScriptErrors(run);
        const auto dumps = run.Events("dump");
        ASSERT_EQ(dumps.size(), 2u);
        EXPECT_EQ(Focused(dumps[1]), std::vector<std::string>{"CancelButton"});
        EXPECT_TRUE(run.Events("import").empty()) << run.stdoutText;
        if (form == "project") {
            EXPECT_EQ(run.Single("result")["value"], false);
        }
        EXPECT_EQ(run.exitCode, 0);
    }
}

TEST(KeyboardScript, ReturnElsewhereIsOkAndEscapeIsCancel) {
    const std::string pick = "select-file " + (Samples() / "Trailer.kinemoproj").string() +
                             "\nselect \"Opening Shot\"\n";
    const auto ok = RunHost({"--no-settings", "--root", Samples().string(), "--script",
                             "/dev/stdin", "import", "--form", "project"},
                            pick + "key Return\n");
    ExpectNoScriptErrors(ok);
    EXPECT_EQ(ok.Single("result")["value"], true);
    const auto cancel = RunHost({"--no-settings", "--root", Samples().string(), "--script",
                                 "/dev/stdin", "import", "--form", "project"},
                                pick + "key Escape\n");
    ExpectNoScriptErrors(cancel);
    EXPECT_EQ(cancel.Single("result")["value"], false);
}

TEST(KeyboardScript, TypingANameWithASpaceSelectsThatFileAndShowsItsProject) {
    ShotFolder shots(60);
    const auto run = shots.Run({"import", "--form", "project"},
                               "key Down\nkey Right\n"  // opens the folder
                               // Tab passes the search field on the way to the tree.
                               "type \"Shot 42\"\ntree\nkey Tab\nkey Tab\nkey Down\nkey Return\n");
    ExpectNoScriptErrors(run);
    const json tree = run.Single("tree");
    ASSERT_EQ(tree["entries"].size(), 1u) << tree.dump();
    EXPECT_EQ(tree["entries"][0]["name"], "Take 42");
    const json result = run.Single("result");
    EXPECT_EQ(result["value"], true);
    EXPECT_EQ(result["project"], (shots.folder / "Shot 42.kinemoproj").string());
    EXPECT_EQ(result["sources"][0]["name"], "Take 42");
}

TEST(KeyboardScript, TypeAheadIgnoresCaseAndAccentsAndALoneSpaceToggles) {
    ShotFolder shots(3);
    shots.folder.Write("Épisode 2.kinemoproj", ShotProject(900));
    const std::string episode = (shots.folder / "Épisode 2.kinemoproj").string();
    // The click of select-file ends the typing, so the Space after it starts nothing.
    const auto run = shots.Run({"import"},
                               "key Down\nkey Right\ntype \"episode 2\"\ntree\n"
                               "select-file \"" +
                                   episode +
                                   "\"\nkey Space\ntree\n"
                                   "cancel\n");
    ExpectNoScriptErrors(run);
    const auto trees = run.Events("tree");
    ASSERT_EQ(trees.size(), 2u);
    ASSERT_EQ(trees[0]["entries"].size(), 1u) << trees[0].dump();
    EXPECT_EQ(trees[0]["entries"][0]["name"], "Take 900");
    // A Space that starts nothing toggles the file off, and the tree empties.
    EXPECT_TRUE(trees[1]["entries"].empty()) << trees[1].dump();
}

TEST(KeyboardScript, UnknownKeysAreScriptErrors) {
    const auto run =
        RunHost({"--no-settings", "--root", Samples().string(), "--script", "/dev/stdin", "import"},
                "key Hyper+Q\nkey Ctrl+\nkey F13\ncancel\n");
    const auto errors = run.Events("script-error");
    ASSERT_EQ(errors.size(), 3u) << run.stdoutText;
    EXPECT_EQ(errors[0]["message"], "unknown key \"Hyper+Q\"");
    EXPECT_EQ(errors[2]["line"], 3);
}

}  // namespace
