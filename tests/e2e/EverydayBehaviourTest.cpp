// What a person used to other file choosers expects, through tessel-host's scripts: the arrow
// keys pass files without opening them, Ctrl+A and Ctrl+L wherever the focus is, a search that
// gives way to the next project, a lone root that starts open, and the remembered file in view.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "E2ESupport.h"
#include "HostProcess.h"
#include "support/ProjectOutline.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::ScratchFolder;
using testsupport::OutlineGuid;

const char* const kOutline =
    "Act 1/\n"
    "  Über Shot\n"
    "  Scene 1/\n"
    "    Take uber 1\n"
    "Opening\n"
    "Closing\n";

class EverydayBehaviour : public ::testing::Test {
protected:
    HostRun Run(const std::string& script, std::vector<std::string> command = {"import"},
                std::vector<std::string> options = {"--no-settings"}) {
        const auto scriptFile = scripts.Write("script.txt", script);
        std::vector<std::string> args = {"--root", root.Path().string(), "--script",
                                         scriptFile.string()};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), command.begin(), command.end());
        return RunHost(args);
    }
    std::string Write(const std::string& name, const std::string& text) {
        return root.Write(name, text).string();
    }
    static void ExpectClean(const HostRun& run) {
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_TRUE(run.Events("script-error").empty()) << run.stdoutText;
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.back()["open_projects"], 0);
    }
    static json Node(const json& dump, const std::string& id) {
        for (const json& node : dump["nodes"]) {
            if (node["id"] == id) {
                return node;
            }
        }
        return nullptr;
    }
    static std::vector<std::string> Selected(const json& rows) {
        std::vector<std::string> names;
        for (const json& entry : rows["entries"]) {
            if (entry["selected"].get<bool>()) {
                names.push_back(entry["name"]);
            }
        }
        return names;
    }

    ScratchFolder root;
    ScratchFolder scripts;
};

// Three files that do not open, then one that does, in the browser's order.
class BrokenFiles : public EverydayBehaviour {
protected:
    void SetUp() override {
        for (const char* name : {"A.kinemoproj", "B.kinemoproj", "C.kinemoproj"}) {
            Write(name, "not a project");
        }
        Write("D good.kinemoproj", testsupport::ProjectFromOutline(kOutline));
    }
    // The files whose open failed, in order, from the host's diagnostics (the alert's text
    // names no file; its details line does).
    static std::vector<std::string> FailedOpens(const HostRun& run) {
        std::vector<std::string> files;
        std::istringstream lines(run.stderrText);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("open project failed") == std::string::npos) {
                continue;
            }
            for (const char* name : {"A.kinemoproj", "B.kinemoproj", "C.kinemoproj"}) {
                if (line.find(std::string("/") + name + ")") != std::string::npos) {
                    files.push_back(name);
                }
            }
        }
        return files;
    }
};

TEST_F(BrokenFiles, WalkingPastFilesOpensNoneOfThemAndTheOneStoppedOnOpens) {
    // The lone root starts open with the focus on it: each Down goes one file on, at a
    // typist's pace (nothing waits between the keys).
    const auto run =
        Run("nowait key Down\nnowait key Down\nnowait key Down\nnowait key Down\n"
            "nowait tree\ntree\ncancel\n");
    ExpectClean(run);
    EXPECT_TRUE(run.Events("alert").empty()) << run.stdoutText;
    const auto trees = run.Events("tree");
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_TRUE(trees[0]["loading"].get<bool>()) << "the open waits for the keys to rest";
    EXPECT_TRUE(trees[0]["entries"].empty());
    ASSERT_FALSE(trees[1]["entries"].empty());
    EXPECT_EQ(trees[1]["entries"][0]["name"], "Act 1");
}

TEST_F(BrokenFiles, TheFileTheKeysRestOnOpensAndAlertsAsAClickWould) {
    struct Case {
        const char* what;
        std::string script;
        std::vector<std::string> alerted;
    } cases[] = {
        {"stopping on C", "nowait key Down\nnowait key Down\nnowait key Down\n", {"C.kinemoproj"}},
        // Resting on each: every one is opened in turn (`wait` runs the loop meanwhile).
        {"resting on each",
         "nowait key Down\nnowait wait 400\nnowait key Down\nnowait wait 400\n"
         "nowait key Down\nnowait wait 400\n",
         {"A.kinemoproj", "B.kinemoproj", "C.kinemoproj"}},
        // A click opens at once, a key only once it rests; back up with the keys from there.
        {"a click, then Up",
         "select-file " + (root / "C.kinemoproj").string() +
             "\ntree\nnowait key Up\nnowait key Up\n",
         {"C.kinemoproj", "A.kinemoproj"}},
    };
    for (const Case& c : cases) {
        const auto run = Run(c.script + "tree\ncancel\n");
        ExpectClean(run);
        EXPECT_EQ(FailedOpens(run), c.alerted) << c.what;
        // Each alert keeps the generic text and names, below it, the file that failed.
        std::vector<std::string> named;
        for (const auto& alert : run.Events("alert")) {
            EXPECT_EQ(alert["message"], "An Orvane Tessel error occurred.") << c.what;
            const std::filesystem::path details = alert.value("details", std::string());
            EXPECT_EQ(details.parent_path(), root.Path()) << c.what;
            named.push_back(details.filename().string());
        }
        EXPECT_EQ(named, c.alerted) << c.what;
    }
}

TEST_F(EverydayBehaviour, CtrlASelectsTheShownSourcesInBothDialogsAndNotInTheBrowser) {
    const std::string project = Write("Ctrl.kinemoproj", testsupport::ProjectFromOutline(kOutline));
    // Act 1 open, Scene 1 inside it closed: its take does not show and stays unselected.
    const std::string inTree = "expand \"Act 1\"\nselect Closing\nkey Ctrl+A\ntree\nok\n";
    const auto import = Run("select-file " + project + "\nkey Ctrl+A\nfiles\n" + inTree);
    ExpectClean(import);
    EXPECT_EQ(Selected(import.Single("files")), std::vector<std::string>{"Ctrl.kinemoproj"})
        << "the browser selects one file at a time";
    const std::vector<std::string> sources = {"Über Shot", "Opening", "Closing"};
    EXPECT_EQ(Selected(import.Single("tree")), sources);
    // The clicked one first, then the others in the order of their rows.
    EXPECT_EQ(import.Single("import")["sources"],
              json::array({{{"id", OutlineGuid(6)}, {"name", "Closing"}},
                           {{"id", OutlineGuid(2)}, {"name", "Über Shot"}},
                           {{"id", OutlineGuid(5)}, {"name", "Opening"}}}));

    const auto select = Run(inTree, {"select", project});
    ExpectClean(select);
    EXPECT_EQ(Selected(select.Single("tree")), sources);
    EXPECT_EQ(select.Single("result")["ids"],
              json::array({OutlineGuid(6), OutlineGuid(2), OutlineGuid(5)}));
}

TEST_F(EverydayBehaviour, CtrlLOpensTheTypedLocationWhereverTheFocusIs) {
    const std::string project = Write("Loc.kinemoproj", testsupport::ProjectFromOutline(kOutline));
    struct Case {
        const char* where;
        std::string before;
    } cases[] = {
        {"the browser", ""},
        {"the source tree", "select Opening\n"},
        {"the search field", "key Ctrl+F\ntype open\n"},
    };
    for (const Case& c : cases) {
        const auto run =
            Run("select-file " + project + "\n" + c.before + "key Ctrl+L\ndump\ntype x\n" +
                "key Ctrl+L\ndump\nkey Escape\ncancel\n");
        ExpectClean(run);
        const auto dumps = run.Events("dump");
        ASSERT_EQ(dumps.size(), 2u) << c.where;
        const json field = Node(dumps[0], "Location");
        ASSERT_TRUE(field.is_object()) << c.where;
        EXPECT_TRUE(field["focused"].get<bool>()) << c.where;
        EXPECT_EQ(field["text"], "") << c.where;
        // Again while open: the field keeps what was typed.
        EXPECT_EQ(Node(dumps[1], "Location")["text"], "x") << c.where;
        EXPECT_TRUE(Node(dumps[1], "Location")["focused"].get<bool>()) << c.where;
    }
    // The select dialog has no browser to type a location for.
    const auto select = Run("select Opening\nkey Ctrl+L\ndump\ncancel\n", {"select", project});
    ExpectClean(select);
    EXPECT_TRUE(Node(select.Single("dump"), "Location").is_null());
}

TEST_F(EverydayBehaviour, ShowingAnotherProjectClearsTheSearch) {
    const std::string first = Write("First.kinemoproj", testsupport::ProjectFromOutline(kOutline));
    const std::string second =
        Write("Second.kinemoproj", testsupport::ProjectFromOutline("Take 4220\nOther take\n"));
    const auto run = Run("select-file " + first + "\nsearch take\ntree\nselect-file " + second +
                         "\ntree\ndump\ncancel\n");
    ExpectClean(run);
    const auto trees = run.Events("tree");
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_EQ(trees[0]["search"], "take");
    EXPECT_FALSE(trees[1].contains("search"));
    ASSERT_EQ(trees[1]["entries"].size(), 2u) << "every source of the new project shows";
    EXPECT_EQ(trees[1]["entries"][1]["name"], "Other take");
    EXPECT_EQ(Node(run.Single("dump"), "Search")["text"], "");
    EXPECT_FALSE(Node(run.Single("dump"), "SearchCount")["visible"].get<bool>());
}

TEST_F(EverydayBehaviour, TheRememberedFileShowsInViewWhateverIsOpenAboveIt) {
    // A big folder open above the chosen file, which is the last row.
    fs::create_directories(root / "Big");
    for (int n = 1; n <= 120; ++n) {
        root.Write("Big/Shot " + std::to_string(n) + ".kinemoproj", "x");
    }
    const std::string chosen = Write("Zed.kinemoproj", testsupport::ProjectFromOutline(kOutline));
    const std::string settings = (scripts / "settings.plist").string();
    const std::vector<std::string> withSettings = {"--settings", settings};
    // At the layout's size and at a smaller one the window keeps for the next time.
    for (const char* size : {"", "resize 500 300\n"}) {
        // Choosing a file in the big folder opens it, and the browser remembers it open.
        const auto choose = Run(std::string(size) + "select-file \"" +
                                    (root / "Big" / "Shot 1.kinemoproj").string() +
                                    "\"\nselect-file " + chosen + "\ncancel\n",
                                {"import"}, withSettings);
        EXPECT_EQ(choose.exitCode, 0) << choose.stdoutText;
        const auto run = Run("files\ndump\ncancel\n", {"import"}, withSettings);
        ExpectClean(run);
        const json files = run.Single("files");
        const auto& entries = files["entries"];
        ASSERT_EQ(entries.size(), 123u) << size;
        EXPECT_EQ(entries[122]["selected"], true) << size;
        // The browser's view and, next in the dump, the rows it scrolls.
        const json dump = run.Single("dump");
        const json& nodes = dump["nodes"];
        std::size_t at = 0;
        while (at < nodes.size() && nodes[at]["id"] != "ShellView") {
            ++at;
        }
        ASSERT_LT(at + 1, nodes.size()) << size;
        const float viewHeight = nodes[at]["rect"][3];
        const float scrolled = -nodes[at + 1]["rect"][1].get<float>();
        const float rowHeight = 18.0f;
        EXPECT_GE(122 * rowHeight, scrolled) << "the row's top shows: " << size;
        EXPECT_LE(123 * rowHeight, scrolled + viewHeight) << "and its bottom: " << size;
    }
}

TEST_F(EverydayBehaviour, WaitTakesWholeMillisecondsAndTellsWhatItCannotTake) {
    const auto run = Run("wait -1\nwait soon\nwait\nwait 0\nwait 30\ncancel\n");
    // 0: the script went on to its cancel (a script that ends with the dialog open exits 1).
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    const auto errors = run.Events("script-error");
    ASSERT_EQ(errors.size(), 3u) << run.stdoutText;
    const int lines[] = {1, 2, 3};
    for (std::size_t i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(errors[i]["line"], lines[i]);
    }
    EXPECT_NE(errors[1]["message"].get<std::string>().find("soon"), std::string::npos);
    EXPECT_NE(errors[2]["message"].get<std::string>().find("wait MS"), std::string::npos);
}

}  // namespace
