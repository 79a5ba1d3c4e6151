// The source pane and its search field as a script sees them: what the pane says in place of
// rows (`message` on the tree line), the field's hint, and the search count when the server
// popup takes the shown project away.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "E2ESupport.h"
#include "HostProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::Samples;
using tesselhost::testing::ScratchFolder;

// A folder of projects: copies of samples and a file that is no project at all.
class Projects {
public:
    // Each sample keeps its own name, so Path() finds the copies and the broken file alike.
    // copy_file throws when a sample is missing, which fails the test before any host is run.
    Projects() {
        for (const char* name : {"Trailer.kinemoproj", "Empty.vireoproj", "NoRoot.kinemoproj"}) {
            fs::copy_file(Samples() / name, folder / name);
        }
        folder.Write("Broken.kinemoproj", "not a property list");
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    // Runs the host's import command once with this folder as its root and gives back what it
    // printed. The script is written to a second scratch folder, so the root holds just the four
    // project files.
    HostRun Import(const std::string& script, const std::vector<std::string>& options = {}) const {
        const fs::path file = scripts.Write("script.txt", script);
        std::vector<std::string> args = {"--no-settings", "--root", folder.Path().string(),
                                         "--script", file.string()};
        // Options such as --locale go in front of the command word, which stays the last argument.
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("import");
        return RunHost(args);
    }

    ScratchFolder folder;
    ScratchFolder scripts;
};

// Finds a node of a dump line by its id; the first match wins. An unknown id gives a null json,
// and value() on null throws, so a node gone from the dump fails the test instead of passing on
// the caller's default.
json Node(const json& dump, const std::string& id) {
    for (const json& node : dump.at("nodes")) {
        if (node.at("id") == id) {
            return node;
        }
    }
    return {};
}

// Each case picks one file in a host of its own and reads the tree line. A file that cannot be
// opened gives both a pane message and an alert; a project that opens but has no sources gives the
// message alone; one with sources gives neither.
TEST(SourcePane, SaysWhyItShowsNoRowsAndTheAlertStaysAsItWas) {
    const Projects projects;
    const struct {
        const char* file;
        // Extra host options; when empty the run takes the default locale, and the English alert
        // text is expected.
        std::vector<std::string> locale;
        std::string message;  // empty: the tree line has none
        bool alert;
    } cases[] = {
        {"Broken.kinemoproj",
         {},
         "“Broken.kinemoproj” cannot be opened.\nIt is not a project file, or it is damaged.",
         true},
        {"Broken.kinemoproj",
         {"--locale", "fr_FR"},
         "Impossible d’ouvrir « Broken.kinemoproj ».\nCe n’est pas un fichier de projet, ou il est "
         "endommagé.",
         true},
        {"Empty.vireoproj", {}, "This project has no sources.", false},
        {"NoRoot.kinemoproj", {"--locale", "fr_FR"}, "Ce projet ne contient aucune source.", false},
        {"Trailer.kinemoproj", {}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The path is quoted in the script. The tree line is asked for after the pick and before
        // cancel, so it shows the pane with that file chosen.
        const HostRun run = projects.Import(
            "select-file \"" + projects.Path(c.file) + "\"\ntree\ncancel\n", c.locale);
        const json tree = run.Single("tree");
        // An empty message means the key must be absent, not present with an empty text, and then
        // there must be rows. Message and rows exclude each other in both branches.
        if (c.message.empty()) {
            EXPECT_FALSE(tree.contains("message")) << tree;
            EXPECT_FALSE(tree.at("entries").empty());
        } else {
            EXPECT_EQ(tree.value("message", ""), c.message) << tree;
            EXPECT_TRUE(tree.at("entries").empty());
        }
        const auto alerts = run.Events("alert");
        // Asserted rather than expected, because alerts[0] is read below.
        ASSERT_EQ(alerts.size(), c.alert ? 1u : 0u) << run.stdoutText;
        if (c.alert) {
            // The alert's own text, unchanged: the pane is where the cause shows.
            EXPECT_EQ(alerts[0].at("message"), c.locale.empty()
                                                   ? "An Orvane Tessel error occurred."
                                                   : "Une erreur Orvane Tessel s'est produite.");
        }
        // After cancel the last line must count no open project, also in the cases where the
        // picked file did open.
        EXPECT_EQ(run.lines.back().at("open_projects"), 0);
    }
}

// One host goes through four states in a row, with a tree line after each: broken file, project
// with sources, project without, nothing chosen. A message left over from the state before would
// show in the second or the fourth line.
TEST(SourcePane, TheMessageGoesWhenAProjectWithSourcesIsPickedOrTheFileIsLetGo) {
    const Projects projects;
    const HostRun run = projects.Import(
        "select-file \"" + projects.Path("Broken.kinemoproj") + "\"\ntree\n" + "select-file \"" +
        projects.Path("Trailer.kinemoproj") + "\"\ntree\n" + "select-file \"" +
        projects.Path("Empty.vireoproj") + "\"\ntree\ndeselect-files\ntree\ncancel\n");
    const auto trees = run.Events("tree");
    // The four indexes below follow the script's order, so a missing line has to stop the test
    // here.
    ASSERT_EQ(trees.size(), 4u) << run.stdoutText;
    EXPECT_TRUE(trees[0].contains("message"));
    EXPECT_FALSE(trees[1].contains("message")) << trees[1];
    EXPECT_EQ(trees[2].value("message", ""), "This project has no sources.");
    EXPECT_FALSE(trees[3].contains("message")) << "no project chosen: nothing to explain";
}

// Here the project is named on the command line, so the script needs no select-file before it asks
// for the tree.
TEST(SourcePane, TheSelectDialogSaysSoForAnEmptyProject) {
    const ScratchFolder scripts;
    const fs::path script = scripts.Write("script.txt", "tree\ncancel\n");
    const HostRun run = RunHost({"--no-settings", "--script", script.string(), "select",
                                 (Samples() / "Empty.vireoproj").string()});
    EXPECT_EQ(run.Single("tree").value("message", ""), "This project has no sources.")
        << run.stdoutText;
}

TEST(SearchField, ItsHintInBothDialogsAndLocales) {
    const Projects projects;
    const ScratchFolder scripts;
    const fs::path script = scripts.Write("script.txt", "dump\ncancel\n");
    // The first pair spells out its type, since the braced second one gives nothing to deduce the
    // list's type from.
    for (const auto& [locale, hint] :
         {std::pair<std::string, std::string>{"en_US", "Search sources"},
          {"fr_FR", "Rechercher"}}) {
        SCOPED_TRACE(locale);
        // The two dumps stand on either side of the search, so the same field is seen empty and
        // then holding "Shot".
        const HostRun import =
            projects.Import("dump\nsearch Shot\ndump\ncancel\n", {"--locale", locale});
        const auto dumps = import.Events("dump");
        ASSERT_EQ(dumps.size(), 2u) << import.stdoutText;
        EXPECT_EQ(Node(dumps[0], "Search").value("placeholder", ""), hint);
        EXPECT_EQ(Node(dumps[1], "Search").value("placeholder", ""), hint)
            << "the hint stays the field's, whatever its text";
        EXPECT_EQ(Node(dumps[1], "Search").value("text", ""), "Shot");
        const HostRun select =
            RunHost({"--no-settings", "--locale", locale, "--script", script.string(), "select",
                     (Samples() / "Trailer.kinemoproj").string()});
        EXPECT_EQ(Node(select.Single("dump"), "Search").value("placeholder", ""), hint);
    }
}

TEST(SearchField, TheCountGoesWhenTheServerPopupHidesTheShownProject) {
    const Projects projects;
    // Vireo only: the Kinemo project shown leaves the browser, and with it the tree.
    const HostRun run = projects.Import("select-file \"" + projects.Path("Trailer.kinemoproj") +
                                        "\"\nsearch o\ndump\npopup 2\ndump\ntree\ncancel\n");
    // The first dump is taken with the search active, the second right after the popup changes;
    // only the popup command lies between them.
    const auto dumps = run.Events("dump");
    ASSERT_EQ(dumps.size(), 2u) << run.stdoutText;
    // The defaults here and below are the failing values: false where the count must be visible,
    // true where it must be hidden. A dump without the key therefore cannot pass.
    EXPECT_TRUE(Node(dumps[0], "SearchCount").value("visible", false));
    EXPECT_EQ(Node(dumps[0], "SearchCount").value("text", ""), "3 sources");
    EXPECT_FALSE(Node(dumps[1], "SearchCount").value("visible", true))
        << "no count of a project no longer shown";
    // The search text must be emptied along with the count. The "?" default tells a missing key
    // from a text that is really empty.
    EXPECT_EQ(Node(dumps[1], "Search").value("text", "?"), "");
    EXPECT_TRUE(run.Single("tree").at("entries").empty());
}

}  // namespace
