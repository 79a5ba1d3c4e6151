// The search field through tessel-host's scripts: what the tree shows while a search is
// active, what clearing puts back, and what OK imports after a search, in both dialogs.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "E2ESupport.h"
#include "HostProcess.h"
#include "support/ProjectOutline.h"

namespace {

using nlohmann::json;
using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::ScratchFolder;
using testsupport::OutlineGuid;

// Items are numbered in this order: Act 1 is 1, Über Shot 2, ... Opening 10.
const char* const kOutline =
    "Act 1/\n"
    "  Über Shot\n"
    "  Scene 1/\n"
    "    Take uber 1\n"
    "    Take 2\n"
    "Act 2/\n"
    "  Scene 2/\n"
    "    Deep/\n"
    "      UBER final\n"
    "Opening\n";

// One line per tree entry: indent, name, then "+" expanded, "*" matched, "#" selected.
std::vector<std::string> Rows(const json& tree) {
    // Turns the tree into strings that a test can compare whole. An entry at depth 2 that is
    // matched and selected but not expanded becomes "    Take uber 1 * #"; the marks keep this
    // order.
    std::vector<std::string> rows;
    for (const json& entry : tree["entries"]) {
        std::string row = std::string(2 * entry["depth"].get<std::size_t>(), ' ') +
                          entry["name"].get<std::string>();
        row += entry["expanded"].get<bool>() ? " +" : "";
        // Outside a search the entries have no "match" field, so it is read with a default; the
        // other fields are required.
        row += entry.value("match", false) ? " *" : "";
        row += entry["selected"].get<bool>() ? " #" : "";
        rows.push_back(row);
    }
    return rows;
}

// GoogleTest builds a new fixture object for each test, so each has its own folder and project
// file. Without settings, nothing carries over between two runs of one test either.
class SearchScript : public ::testing::Test {
protected:
    // Puts the options ahead of the command, as the host's command line needs the dialog and its
    // project last. The environment is how a test injects server faults.
    HostRun Run(const std::string& script, std::vector<std::string> command = {"import"},
                std::vector<std::string> options = {},
                const std::map<std::string, std::string>& env = {}) {
        const auto scriptFile = folder.Write("script.txt", script);
        std::vector<std::string> args = {"--root", folder.Path().string(), "--no-settings",
                                         "--script", scriptFile.string()};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), command.begin(), command.end());
        return RunHost(args, "", env);
    }
    // Leaves alerts alone, since a lost server is expected to raise one. The ASSERT keeps back()
    // from being called on an empty vector.
    static void ExpectClean(const HostRun& run) {
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_TRUE(run.Events("script-error").empty()) << run.stdoutText;
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.back()["open_projects"], 0);
    }

    // The initialisers build on each other: the folder first, then the project file written into
    // it, then the script line naming that file. Reordering these members would use one before it
    // exists.
    ScratchFolder folder;
    std::string project =
        folder.Write("Search.kinemoproj", testsupport::ProjectFromOutline(kOutline)).string();
    // Opens the project through the file browser, as the import dialog needs; the select dialog is
    // given the path on its command line instead.
    std::string open = "select-file " + project + "\n";
};

// Three sources match. The other five rows of the result, Act 1, Scene 1, Act 2, Scene 2 and Deep,
// are there only as their containers and carry no "*". Take 2 and Opening are neither, so they are
// left out.
TEST_F(SearchScript, FindsAcrossUnexpandedContainersAndShowsTheirAncestors) {
    const auto run = Run(open + "tree\nsearch uber\ntree\ncancel\n");
    ExpectClean(run);
    const auto trees = run.Events("tree");
    ASSERT_EQ(trees.size(), 2u);
    // Nothing was expanded before the search.
    EXPECT_EQ(Rows(trees[0]), (std::vector<std::string>{"Act 1", "Act 2", "Opening"}));
    // Without a search the fields are absent, not empty or false, so a reader of the output can
    // tell the two states apart.
    EXPECT_FALSE(trees[0].contains("search"));
    EXPECT_FALSE(trees[0]["entries"][0].contains("match"));
    // "uber" finds "Über" too, and every match shows under its containers, expanded.
    EXPECT_EQ(Rows(trees[1]), (std::vector<std::string>{
                                  "Act 1 +",
                                  "  Über Shot *",
                                  "  Scene 1 +",
                                  "    Take uber 1 *",
                                  "Act 2 +",
                                  "  Scene 2 +",
                                  "    Deep +",
                                  "      UBER final *",
                              }));
    EXPECT_EQ(trees[1]["search"], "uber");
    // `tree` reports once the search has finished; a script line needs `nowait` to look earlier.
    EXPECT_EQ(trees[1]["loading"], false);
}

// Plays the same script with the servers in process and behind the spawned daemon, and compares
// the whole tree events, so ids and flags have to agree as well as the visible names.
TEST_F(SearchScript, OverTheLinkDaemonTheResultsAreTheSame) {
    const std::string script = open + "search uber\ntree\nsearch take\ntree\ncancel\n";
    const auto embedded = Run(script);
    const auto remote = Run(script, {"import"}, {"--spawn-linkd"});
    ExpectClean(embedded);
    ExpectClean(remote);
    const auto local = embedded.Events("tree");
    const auto served = remote.Events("tree");
    // Both sizes are checked because the loop below indexes the two vectors together.
    ASSERT_EQ(local.size(), 2u);
    ASSERT_EQ(served.size(), 2u);
    for (std::size_t i = 0; i < local.size(); ++i) {
        EXPECT_EQ(served[i], local[i]);
        // Two empty trees would be equal too; this makes sure that there was something to compare.
        EXPECT_FALSE(Rows(served[i]).empty());
    }
}

// A server lost at every search, in process and behind the daemon: the project is opened again
// once, the search then ends with one alert, and the script goes on.
TEST_F(SearchScript, ASearchWhoseServerStaysLostEndsWithOneAlert) {
    // The "*" applies the fault to each Project.Search call, so the search repeated after the
    // project is reopened fails as well. A fault on the first call alone would let the second
    // attempt succeed.
    const std::map<std::string, std::string> lost = {
        {"TESSEL_FAULTS", "Project.Search@*=0x800706BA"}};
    for (const bool daemon : {false, true}) {
        SCOPED_TRACE(daemon ? "spawned daemon" : "embedded servers");
        const auto run = Run(
            open + "search uber\ntree\ncancel\n", {"import"},
            daemon ? std::vector<std::string>{"--spawn-linkd"} : std::vector<std::string>{}, lost);
        ExpectClean(run);
        // One alert for the two failed attempts, not one for each.
        EXPECT_EQ(run.Events("alert").size(), 1u) << run.stdoutText;
        const auto trees = run.Events("tree");
        ASSERT_EQ(trees.size(), 1u);
        // The search text stays after the failure, but loading has ended and no rows are shown, so
        // the dialog is not left waiting.
        EXPECT_EQ(trees[0]["search"], "uber");
        EXPECT_EQ(trees[0]["loading"], false);
        EXPECT_TRUE(trees[0]["entries"].empty());
    }
}

TEST_F(SearchScript, MatchingIgnoresCaseAndAccentsBothWays) {
    // The text may match anywhere in a name and its spaces count: "über f" finds only "UBER
    // final", because in "Über Shot" and "Take uber 1" another character follows the space.
    struct Case {
        std::string text;
        std::vector<std::string> matches;
    } cases[] = {
        {"ÜBER", {"Über Shot", "Take uber 1", "UBER final"}},
        {"über f", {"UBER final"}},
        {"scene", {"Scene 1", "Scene 2"}},  // containers match too
        {"take", {"Take uber 1", "Take 2"}},
        {"nothing like it", {}},
    };
    // All cases share one run, each search replacing the one before it, so trees[i] belongs to
    // cases[i]. This also shows that results do not pile up: "take" follows "scene" and must not
    // keep its matches.
    std::string script = open;
    for (const Case& c : cases) {
        script += "search \"" + c.text + "\"\ntree\n";
    }
    const auto run = Run(script + "cancel\n");
    ExpectClean(run);
    const auto trees = run.Events("tree");
    ASSERT_EQ(trees.size(), std::size(cases));
    for (std::size_t i = 0; i < trees.size(); ++i) {
        std::vector<std::string> matches;
        for (const json& entry : trees[i]["entries"]) {
            // Containers shown only as the way to a match are in the entries too, so the flag
            // decides, not the presence of a row.
            if (entry["match"].get<bool>()) {
                matches.push_back(entry["name"]);
            }
        }
        EXPECT_EQ(matches, cases[i].matches) << cases[i].text;
        // The event gives the text as typed, with its case and accents, although matching ignores
        // them.
        EXPECT_EQ(trees[i]["search"], cases[i].text);
    }
}

// Opens two levels and selects a source that the search will not match, since that selection has
// to survive while its row is away.
TEST_F(SearchScript, ClearingRestoresTheExpansionAndTheSelection) {
    const std::string before = open + "expand \"Act 1\"\nexpand \"Act 1/Scene 1\"\n" +
                               "select \"Act 1/Scene 1/Take 2\"\ntree\n";
    const auto run = Run(before + "search uber\ntree\nsearch \"\"\ntree\ncancel\n");
    ExpectClean(run);
    const auto trees = run.Events("tree");
    ASSERT_EQ(trees.size(), 3u);
    // Act 2 stays closed here although the search opens it to show UBER final; comparing with this
    // same list after clearing proves that the search's own expansion is undone.
    const std::vector<std::string> expanded = {"Act 1 +",         "  Über Shot",  "  Scene 1 +",
                                               "    Take uber 1", "    Take 2 #", "Act 2",
                                               "Opening"};
    EXPECT_EQ(Rows(trees[0]), expanded);
    // Take 2 does not match: while the search shows, nothing is selected.
    for (const json& entry : trees[1]["entries"]) {
        EXPECT_FALSE(entry["selected"].get<bool>()) << entry;
    }
    EXPECT_EQ(Rows(trees[2]), expanded);
    EXPECT_FALSE(trees[2].contains("search"));
}

// Act 1 is the only container opened by hand. The first search keeps the selected row in view, the
// second drops it, and a row chosen there replaces it before the third.
TEST_F(SearchScript, TheSelectionIsKeptAcrossSearches) {
    // Selected before: kept where it matches. Selected among the results: shown after clearing.
    const auto run =
        Run(open + "expand \"Act 1\"\nselect \"Act 1/Über Shot\"\nsearch shot\ntree\n" +
            "search take\ntree\nselect \"Act 1/Scene 1/Take uber 1\"\n" +
            "search uber\ntree\nsearch \"\"\ntree\ncancel\n");
    ExpectClean(run);
    const auto trees = run.Events("tree");
    ASSERT_EQ(trees.size(), 4u);
    EXPECT_EQ(Rows(trees[0]), (std::vector<std::string>{"Act 1 +", "  Über Shot * #"}));
    // Über Shot does not match "take", so no row carries the "#".
    EXPECT_EQ(Rows(trees[1]), (std::vector<std::string>{"Act 1 +", "  Scene 1 +",
                                                        "    Take uber 1 *", "    Take 2 *"}));
    // The rows before it are Act 1, Über Shot and Scene 1, so the chosen source is at index 3. It
    // matches both "take" and "uber", hence it stays selected from one search to the next.
    EXPECT_EQ(Rows(trees[2])[3], "    Take uber 1 * #");
    // The restored tree never had Scene 1 open: it opens so that the source chosen inside it
    // shows, selected; the rest is as it was.
    EXPECT_EQ(Rows(trees[3]),
              (std::vector<std::string>{"Act 1 +", "  Über Shot", "  Scene 1 +",
                                        "    Take uber 1 #", "    Take 2", "Act 2", "Opening"}));
}

TEST_F(SearchScript, SourcesChosenAmongTheResultsStayChosenAndImportAfterClearing) {
    // Deep inside containers never opened, in both dialogs: clearing opens the way to each,
    // and OK imports them.
    const std::string choose =
        "search uber\nselect \"Act 2/Scene 2/Deep/UBER final\"\n"
        "select-add \"Act 1/Scene 1/Take uber 1\"\nsearch \"\"\ntree\ndump\nok\n";
    // The tree after clearing: each container on the way to a chosen source is open. Take 2 and
    // Über Shot are back as siblings without being selected.
    const std::vector<std::string> restored = {
        "Act 1 +", "  Über Shot", "  Scene 1 +", "    Take uber 1 #",  "    Take 2",
        "Act 2 +", "  Scene 2 +", "    Deep +",  "      UBER final #", "Opening"};
    // The two dialogs differ only in how the project gets there, by the script's select-file or by
    // the command line; the steps after that are shared.
    struct Case {
        const char* dialog;
        std::string script;
        std::vector<std::string> command;
    } cases[] = {{"import", open + choose, {"import"}}, {"select", choose, {"select", project}}};
    for (const Case& c : cases) {
        const auto run = Run(c.script, c.command);
        ExpectClean(run);
        EXPECT_EQ(Rows(run.Single("tree")), restored) << c.dialog;
        const json dump = run.Single("dump");
        // OK has to be usable after clearing, before the script presses it: the choice counts
        // although it was made in rows that have since been replaced.
        for (const json& node : dump["nodes"]) {
            if (node["id"] == "OkButton") {
                EXPECT_TRUE(node["enabled"].get<bool>()) << c.dialog;
            }
        }
        // Each in the order it was chosen, whatever order the tree shows them in.
        if (std::string(c.dialog) == "import") {
            // OutlineGuid takes the number of an item in kOutline, counted from 1: Take uber 1 is
            // the fourth line and UBER final the ninth. The ninth was selected first, so it leads.
            EXPECT_EQ(run.Single("import")["sources"],
                      json::array({{{"id", OutlineGuid(9)}, {"name", "UBER final"}},
                                   {{"id", OutlineGuid(4)}, {"name", "Take uber 1"}}}));
        } else {
            // The select dialog answers with ids alone, in the same order of choice.
            EXPECT_EQ(run.Single("result")["ids"], json::array({OutlineGuid(9), OutlineGuid(4)}));
        }
    }
}

// Each `nowait` line is played without waiting for the listing to end, so the first tree and the
// new choice fall in the middle of it. The last `tree` has no `nowait` and reports the settled
// state.
TEST_F(SearchScript, ChoosingAgainWhileTheWayOpensKeepsOnlyTheNewChoice) {
    // The way to the chosen source is still being listed (a slow server) when the person
    // picks another row: that choice stands, and nothing else is selected later.
    const auto script = folder.Write(
        "slow.txt", open + "search uber\nselect \"Act 2/Scene 2/Deep/UBER final\"\n" +
                        "nowait search \"\"\nnowait tree\nnowait select Opening\ntree\ncancel\n");
    // The delay on each GetNextItem call keeps the containers loading long enough for the next
    // script lines to arrive in time; without it the way could be open before the new choice is
    // made.
    const auto run = RunHost(
        {"--root", folder.Path().string(), "--no-settings", "--script", script.string(), "import"},
        "", {{"TESSEL_FAULTS", "Container.GetNextItem@*=delay:100"}});
    ExpectClean(run);
    const auto trees = run.Events("tree");
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_TRUE(trees[0]["loading"].get<bool>()) << "the way was still opening";
    std::vector<std::string> selected;
    // Collects the selected names of the whole tree, so UBER final, if it were selected late,
    // would show up as a second name.
    for (const json& entry : trees[1]["entries"]) {
        if (entry["selected"].get<bool>()) {
            selected.push_back(entry["name"]);
        }
    }
    EXPECT_EQ(selected, std::vector<std::string>{"Opening"});
    EXPECT_EQ(trees[1]["loading"], false);
}

// Presses OK while the results are still shown, without clearing first. UBER final is chosen
// before Über Shot and comes first in the import, though the tree lists it last.
TEST_F(SearchScript, OkAfterASearchImportsTheSelectedSources) {
    const auto run = Run(open + "search uber\nselect \"Act 2/Scene 2/Deep/UBER final\"\n" +
                         "select-add \"Act 1/Über Shot\"\nok\n");
    ExpectClean(run);
    const json import = run.Single("import");
    EXPECT_EQ(import["project"], project);
    EXPECT_EQ(import["sources"], json::array({{{"id", OutlineGuid(9)}, {"name", "UBER final"}},
                                              {{"id", OutlineGuid(2)}, {"name", "Über Shot"}}}));
}

// Uses the keyboard alone. The rows for "take" are Act 1, Scene 1, Take uber 1 and Take 2; the
// import shows that Down goes to the first match and not to the container in the first row.
TEST_F(SearchScript, CtrlFTypeDownAndReturnImportTheFirstMatch) {
    const auto run = Run(open + "key Ctrl+F\ntype take\ndump\nkey Down\nkey Return\n");
    ExpectClean(run);
    const json dump = run.Single("dump");
    // Starts as false, so a dump without the search field fails as well. The dump is taken before
    // Down, which moves on from the field to the results.
    bool fieldFocused = false;
    for (const json& node : dump["nodes"]) {
        if (node["id"] == "Search") {
            fieldFocused = node["focused"];
        }
    }
    EXPECT_TRUE(fieldFocused);
    EXPECT_EQ(run.Single("import")["sources"],
              json::array({{{"id", OutlineGuid(4)}, {"name", "Take uber 1"}}}));
}

// The same key has two meanings by the state of the field: with text in it, Escape clears the
// search and the dialog stays, as the tree after it shows; with the field empty, it cancels the
// dialog. The script has no `cancel` line, so the second press has to end the run.
TEST_F(SearchScript, EscapeInTheFieldClearsItAndThenCancels) {
    const auto run =
        Run(open + "key Ctrl+F\ntype uber\nkey Escape\ntree\nkey Escape\n", {"import"});
    ExpectClean(run);
    EXPECT_EQ(Rows(run.Single("tree")), (std::vector<std::string>{"Act 1", "Act 2", "Opening"}));
    EXPECT_TRUE(run.Events("import").empty());  // the second Escape cancelled
}

TEST_F(SearchScript, TheFieldAddsToTheLayoutWithoutMovingIt) {
    std::string script = open;
    // Three sizes, the first being the one the dialog opens with, and two dumps for each: six
    // dumps, where an even index is without a search and the next one with it.
    for (const char* size : {"", "resize 375 200\n", "resize 900 700\n"}) {
        script += std::string(size) + "search \"\"\ndump\nsearch uber\ndump\n";
    }
    const auto run = Run(script + "cancel\n");
    ExpectClean(run);
    const auto dumps = run.Events("dump");
    ASSERT_EQ(dumps.size(), 6u);
    for (std::size_t i = 0; i < dumps.size(); i += 2) {
        json empty = json::array();
        json searching = json::array();
        json field;
        json tree;
        // The controls (nodes with an id); the views inside the scroll views grow with the rows.
        for (const json& node : dumps[i]["nodes"]) {
            // The field and the count are set apart because they are what a search changes; the
            // remaining nodes are compared whole, text and position included.
            if (node["id"] != "" && node["id"] != "Search" && node["id"] != "SearchCount") {
                empty.push_back(node);
            }
        }
        for (const json& node : dumps[i + 1]["nodes"]) {
            if (node["id"] == "Search") {
                field = node;
            } else if (node["id"] != "" && node["id"] != "SearchCount") {
                searching.push_back(node);
            }
            // Taken from the same dump as the field, so the two rectangles compared below belong
            // to one moment.
            if (node["id"] == "CompView") {
                tree = node;
            }
        }
        // Every node of the layout is where it was, with its text.
        EXPECT_EQ(searching, empty) << "size " << i / 2;
        // The field sits right above the tree, within its column.
        ASSERT_TRUE(field.is_object());
        // A rectangle is left, top, width and height, so f[1] + f[3] is the field's lower edge.
        // With the tree's top at 100, that edge has to lie between 96 and 100: close above, never
        // overlapping.
        const auto f = field["rect"].get<std::vector<float>>();
        const auto t = tree["rect"].get<std::vector<float>>();
        EXPECT_LE(f[1] + f[3], t[1]) << "size " << i / 2;
        EXPECT_GE(f[1] + f[3], t[1] - 4) << "size " << i / 2;
        EXPECT_GE(f[0], t[0]);
        // The right edges line up, while the left edge of the field may start further in.
        EXPECT_FLOAT_EQ(f[0] + f[2], t[0] + t[2]);
    }
}

// "uber" shows eight rows but three matches, and the count gives the matches. "3 sources" reads
// the same in both languages, so it is the empty search that tells the locales apart.
TEST_F(SearchScript, TheCountIsLocalised) {
    const std::string script = open + "search uber\ndump\nsearch zzz\ndump\ncancel\n";
    struct Case {
        const char* locale;
        std::vector<std::string> counts;
    } cases[] = {{"en_US", {"3 sources", "No sources"}}, {"fr_FR", {"3 sources", "Aucune source"}}};
    for (const Case& c : cases) {
        const auto run = Run(script, {"import"}, {"--locale", c.locale});
        ExpectClean(run);
        std::vector<std::string> counts;
        for (const json& dump : run.Events("dump")) {
            for (const json& node : dump["nodes"]) {
                // Only a visible count is collected; a hidden one leaves the list shorter, and the
                // comparison then fails.
                if (node["id"] == "SearchCount" && node["visible"].get<bool>()) {
                    counts.push_back(node["text"]);
                }
            }
        }
        EXPECT_EQ(counts, c.counts) << c.locale;
    }
}

// The first search matches a container: Deep is shown unexpanded, since nothing inside it matches.
// The second one reaches the source in it, which is then selected among the results and confirmed
// with OK.
TEST_F(SearchScript, TheSelectDialogSearchesToo) {
    const auto run =
        Run("search deep\ntree\nsearch \"uber f\"\nselect \"Act 2/Scene 2/Deep/UBER final\"\nok\n",
            {"select", project});
    ExpectClean(run);
    EXPECT_EQ(Rows(run.Single("tree")),
              (std::vector<std::string>{"Act 2 +", "  Scene 2 +", "    Deep *"}));
    const json result = run.Single("result");
    // True marks a dialog closed with OK; the ids then hold UBER final, item 9 of the outline.
    EXPECT_EQ(result["value"], true);
    EXPECT_EQ(result["ids"], json::array({OutlineGuid(9)}));
}

}  // namespace
