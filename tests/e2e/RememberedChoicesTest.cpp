// What tessel-host remembers from one run to the next through its settings file: the project
// selected in the browser, shown with its sources when the dialog comes back, and the server
// popup's choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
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

// Runs of the host over one settings file, the browser confined to a folder of copies of the
// samples.
class Remembering {
public:
    // The members below are initialised in declaration order before this body runs, so `projects`
    // already names a path in the scratch folder. The directory has to be made first because
    // copy_file does not create missing parents. No settings file is written here, so the first
    // run of a test starts with nothing remembered.
    Remembering() {
        std::filesystem::create_directories(projects);
        for (const char* name : {"Trailer.kinemoproj", "Odd.kinemoproj", "Edit.vireoproj"}) {
            std::filesystem::copy_file(Samples() / name, projects / name);
        }
    }

    // Passes the same settings path on each call, which is how a choice made in one call can show
    // up in the next. The options go after the fixed ones and ahead of the command, so
    // Run({"select", p}, s) ends in "--script", the script's path, "select", p. Callers that check
    // two runs therefore keep one Remembering object for both.
    HostRun Run(const std::vector<std::string>& command, const std::string& script,
                const std::vector<std::string>& options = {}) {
        const auto scriptFile = folder.Write("script.txt", script);
        std::vector<std::string> args = {"--root",          projects.string(), "--settings",
                                         settings.string(), "--script",        scriptFile.string()};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), command.begin(), command.end());
        return RunHost(args);
    }
    // The path as the host is given it on the command line or in a script line, and as the tests
    // expect it back in the import event's "project".
    std::string Project(const std::string& name) const { return (projects / name).string(); }
    // Read in binary so that line ends stay as the host wrote them: the tests search for
    // "</key>\r\n<ustring>". A file that cannot be opened gives an empty string rather than a
    // failure.
    std::string SettingsText() const {
        std::ifstream in(settings, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Replaces the whole file. The temporary stream is closed at the end of the statement, so the
    // text is on disk before the next run starts.
    void WriteSettings(const std::string& text) const {
        std::ofstream(settings, std::ios::binary | std::ios::trunc) << text;
    }

    // Has to stay ahead of the two paths, whose initialisers use it.
    ScratchFolder folder;
    std::filesystem::path projects = folder / "projects";
    std::filesystem::path settings = folder / "settings.plist";
};

// The end state shared by runs that should meet no trouble: the last event is "exit", no project
// is left open, and neither a script error nor an alert came up. The ASSERT guards the calls to
// back() on an empty vector; it leaves only this helper, so the calling test goes on after a
// failure here.
void ExpectClean(const HostRun& run, int exitCode = 0) {
    EXPECT_EQ(run.exitCode, exitCode) << run.stderrText;
    ASSERT_FALSE(run.lines.empty()) << run.stderrText;
    EXPECT_EQ(run.lines.back()["event"], "exit");
    EXPECT_EQ(run.lines.back()["open_projects"], 0);
    EXPECT_TRUE(run.Events("script-error").empty()) << run.stdoutText;
    EXPECT_TRUE(run.Events("alert").empty()) << run.stdoutText;
}

// Takes the rows at any depth in the order reported, so the result equals the top level only while
// nothing is expanded.
std::vector<std::string> TreeNames(const json& tree) {
    std::vector<std::string> names;
    for (const json& entry : tree["entries"]) {
        names.push_back(entry["name"]);
    }
    return names;
}

// Finds the first node with this id. When there is none, the failure is recorded and a null value
// returned; indexing that temporary with a key gives null again, so the caller's comparison fails
// too instead of throwing.
json Node(const json& dump, const std::string& id) {
    for (const json& node : dump["nodes"]) {
        if (node["id"] == id) {
            return node;
        }
    }
    ADD_FAILURE() << "no node " << id;
    return {};
}

// The top rows of the Trailer sample in tree order, with no container opened.
const std::vector<std::string> kTrailerTop = {"Main Titles", "Opening Shot", "Effects",
                                              "Final Logo"};

// The first run only selects the project and cancels, so this also pins down that a cancelled
// dialog still stores the selection.
TEST(RememberedProject, TheNextRunShowsTheRememberedProjectsSourcesAndImportsFromThem) {
    Remembering host;
    ExpectClean(host.Run({"import"},
                         "select-file \"" + host.Project("Trailer.kinemoproj") + "\"\ncancel\n"));

    // No select-file here: the rows can only come from the project named in the settings file.
    // Expanding and importing then show that the restored project is really open and not just
    // listed.
    const HostRun run = host.Run({"import"},
                                 "tree\n"
                                 "expand \"Main Titles\"\n"
                                 "select \"Main Titles/Title Card\"\n"
                                 "ok\n");
    ExpectClean(run);
    const std::vector<json> trees = run.Events("tree");
    // Stops the test before trees[0] is used if the event is missing.
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(TreeNames(trees[0]), kTrailerTop);
    EXPECT_EQ(trees[0]["loading"], false);
    const json import = run.Single("import");
    // The import names the restored project by the same path that the first run selected.
    EXPECT_EQ(import["project"], host.Project("Trailer.kinemoproj"));
    EXPECT_EQ(
        import["sources"],
        json::array({{{"id", "a1000000-0000-4000-8000-000000000002"}, {"name", "Title Card"}}}));
}

// The settings file remembers Trailer while the command line names Odd, so the two sources of a
// project compete within one dialog. ExpectClean's check for open projects covers both of them at
// the exit.
TEST(RememberedProject, TheSelectDialogWithTheSameSettingsShowsOnlyItsOwnProject) {
    Remembering host;
    ExpectClean(host.Run({"import"},
                         "select-file \"" + host.Project("Trailer.kinemoproj") + "\"\ncancel\n"));

    // Trailer is a Kinemo project too, so the select dialog's hidden browser restores it.
    const HostRun run =
        host.Run({"select", host.Project("Odd.kinemoproj")}, "tree\nselect Intro\nok\n");
    ExpectClean(run);
    EXPECT_EQ(TreeNames(run.Single("tree")), (std::vector<std::string>{"Intro", "Outro"}))
        << "the item of type 7 is no row";
    // The id belongs to Intro in Odd, so OK answers from the project shown and not from the
    // remembered one.
    EXPECT_EQ(run.Single("result")["ids"], json::array({"c3000000-0000-4000-8000-000000000001"}));
}

// Goes through three runs over one file: the first stores the choice, the second finds it and then
// takes it back, and the third finds the default again.
TEST(RememberedFilter, TheServerChosenInOneRunIsChosenInTheNext) {
    Remembering host;
    ExpectClean(host.Run({"import"}, "popup 2\ncancel\n"));
    // What is stored is the server's name, not its position 2 in the popup. The key and the value
    // are searched for as one string, so a "Vireo" under some other key would not count.
    EXPECT_NE(host.SettingsText().find("<key>tesselui.serverFilter</key>\r\n<ustring>Vireo"),
              std::string::npos)
        << host.SettingsText();

    // The dump comes before `popup 0`, so it records what the dialog started with; the popup
    // command then prepares the state for the third run.
    HostRun run = host.Run({"import"}, "dump\npopup 0\ncancel\n");
    ExpectClean(run);
    const json dump = run.Single("dump");
    EXPECT_EQ(Node(dump, "ServerPopup")["value"], 2);
    // The remembered choice has to reach the file browser as well as the popup: only that server's
    // extension is let through.
    EXPECT_EQ(Node(dump, "ShellView")["filetypes"], json::array({".vireoproj"}));
    EXPECT_EQ(host.SettingsText().find("tesselui.serverFilter"), std::string::npos)
        << "all servers chosen again: nothing to remember";

    // With the key gone from the file, the popup starts at 0, the entry for all servers.
    run = host.Run({"import"}, "dump\ncancel\n");
    EXPECT_EQ(Node(run.Single("dump"), "ServerPopup")["value"], 0);
}

// The stored name Vireo matches neither server of the new list, while the popup still has three
// entries, so index 2 exists. A choice remembered by position would land on that entry; one
// remembered by name falls back to 0.
TEST(RememberedFilter, AServerGoneFromTheListGivesAllServers) {
    Remembering host;
    ExpectClean(host.Run({"import"}, "popup 2\ncancel\n"));
    // Kinemo and another server, no Vireo.
    const std::string server = [](const std::string& name, const std::string& extension) {
        // The lambda is called on the spot, so `server` holds one finished entry with its
        // extensions, kind and name, ready to follow the "server-1" key below. The array states
        // its element type in array.type before its elements.
        return "<prop.list><prop.pair><key>extensions</key><array><array.type><ustring/>"
               "</array.type><ustring>" +
               extension +
               "</ustring></array></prop.pair><prop.pair><key>kind</key><ustring>Composition"
               "</ustring></prop.pair><prop.pair><key>name</key><ustring>" +
               name + "</ustring></prop.pair></prop.list>";
    }("Lumen", ".lumenproj");
    // The count of 2 has to agree with the entries server-0 and server-1 when this list is
    // changed.
    const auto servers = host.folder.Write(
        "servers.plist",
        "<?xml version='1.0'?><prop.map version='4'><prop.list><prop.pair><key>TesselServers"
        "</key><int type='unsigned' size='32'>1</int></prop.pair><prop.pair><key>servers</key>"
        "<prop.list><prop.pair><key>count</key><int type='unsigned' size='32'>2</int>"
        "</prop.pair><prop.pair><key>server-0</key><prop.list><prop.pair><key>extensions</key>"
        "<array><array.type><ustring/></array.type><ustring>.kinemoproj</ustring></array>"
        "</prop.pair><prop.pair><key>kind</key><ustring>Composition</ustring></prop.pair>"
        "<prop.pair><key>name</key><ustring>Kinemo</ustring></prop.pair></prop.list>"
        "</prop.pair><prop.pair><key>server-1</key>" +
            server + "</prop.pair></prop.list></prop.pair></prop.list></prop.map>");

    // Same settings file as before, but with the server list replaced through the extra options.
    const HostRun run = host.Run({"import"}, "dump\ncancel\n", {"--servers", servers.string()});
    ExpectClean(run);
    const json dump = run.Single("dump");
    EXPECT_EQ(Node(dump, "ServerPopup")["value"], 0);
    // Two servers and the entry for all of them.
    EXPECT_EQ(Node(dump, "ServerPopup")["items"].size(), 3u);
    // With all servers chosen, the browser accepts the extensions of both, in the order of the
    // list.
    EXPECT_EQ(Node(dump, "ShellView")["filetypes"], json::array({".kinemoproj", ".lumenproj"}));
}

// Changes the stored string to an integer by hand between two runs, keeping the key, then checks
// both the fallback and that a new choice overwrites the odd value.
TEST(RememberedFilter, AValueOfAnotherTypeGivesAllServersAndIsReplaced) {
    Remembering host;
    ExpectClean(host.Run({"import"}, "popup 2\ncancel\n"));
    std::string text = host.SettingsText();
    const std::string saved = "<ustring>Vireo</ustring>";
    // The search starts at the key so that an equal string earlier in the file is not hit. If the
    // key is missing, the inner find gives npos, the outer one then finds nothing either, and the
    // ASSERT stops the test before replace.
    const auto at = text.find(saved, text.find("tesselui.serverFilter"));
    ASSERT_NE(at, std::string::npos) << text;
    // 2 would be a valid popup position, so a reader that accepted the integer would show 2 where
    // the test expects 0.
    text.replace(at, saved.size(), "<int type='signed' size='32'>2</int>");
    host.WriteSettings(text);

    // Again the dump comes first: it shows how the odd value was read, before `popup 1` writes
    // over it.
    const HostRun run = host.Run({"import"}, "dump\npopup 1\ncancel\n");
    ExpectClean(run);
    EXPECT_EQ(Node(run.Single("dump"), "ServerPopup")["value"], 0);
    // The string follows its key directly, so the integer was replaced and not left beside the new
    // value.
    EXPECT_NE(host.SettingsText().find("<key>tesselui.serverFilter</key>\r\n<ustring>Kinemo"),
              std::string::npos)
        << host.SettingsText();
}

// The browser's rows at depth 1 (the root's entries), by name.
std::vector<std::string> BrowserNames(const json& files) {
    std::vector<std::string> names;
    for (const json& entry : files["entries"]) {
        if (entry["depth"] == 1) {
            names.push_back(entry["name"]);
        }
    }
    return names;
}

TEST(RememberedHiddenFiles, CtrlHShowsDotEntriesAndTheNextRunStartsTheWayItWasLeft) {
    Remembering host;
    // A hidden folder and a hidden project, both in place before the first run, so that the
    // shortcut is tested on each kind of entry.
    std::filesystem::create_directories(host.projects / ".cache");
    std::filesystem::copy_file(Samples() / "Trailer.kinemoproj",
                               host.projects / ".Hidden.kinemoproj");
    const std::vector<std::string> hidden = {"Edit.vireoproj", "Odd.kinemoproj",
                                             "Trailer.kinemoproj"};
    // The vectors are compared element by element, so the order is checked as well: .cache comes
    // before .Hidden.kinemoproj, and both before the visible names.
    const std::vector<std::string> shown = {".cache", ".Hidden.kinemoproj", "Edit.vireoproj",
                                            "Odd.kinemoproj", "Trailer.kinemoproj"};

    // Lists the folder on both sides of the key press, so one run shows the default and the
    // change.
    const HostRun first = host.Run({"import"}, "files\nkey Ctrl+H\nfiles\ncancel\n");
    ExpectClean(first);
    const auto firstFiles = first.Events("files");
    ASSERT_EQ(firstFiles.size(), 2u);
    EXPECT_EQ(BrowserNames(firstFiles[0]), hidden) << "hidden by default";
    EXPECT_EQ(BrowserNames(firstFiles[1]), shown);
    EXPECT_NE(host.SettingsText().find("tesselui.showHiddenFiles"), std::string::npos)
        << host.SettingsText();

    // Shown from the start; a hidden project picked from there opens like any other, and
    // hiding it again lets it go.
    const HostRun second =
        host.Run({"import"}, "files\nselect-file \"" + host.Project(".Hidden.kinemoproj") +
                                 "\"\ntree\nkey Ctrl+H\nfiles\ntree\ncancel\n");
    ExpectClean(second);
    const auto trees = second.Events("tree");
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_FALSE(trees[0]["entries"].empty()) << trees[0];
    // The hidden project was the selected one; once its row is gone, its sources leave the tree
    // too.
    EXPECT_TRUE(trees[1]["entries"].empty()) << trees[1];
    const auto secondFiles = second.Events("files");
    ASSERT_EQ(secondFiles.size(), 2u);
    EXPECT_EQ(BrowserNames(secondFiles[0]), shown);
    EXPECT_EQ(BrowserNames(secondFiles[1]), hidden);
    EXPECT_EQ(host.SettingsText().find("tesselui.showHiddenFiles"), std::string::npos)
        << "hidden again: the default, nothing stored";

    // Nothing is stored by now, so this run starts from the default as the first one did.
    const HostRun third = host.Run({"import"}, "files\ncancel\n");
    EXPECT_EQ(BrowserNames(third.Single("files")), hidden);
}

}  // namespace
