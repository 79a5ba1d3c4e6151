// tessel-host import and select, driven by scripts as a person would use the dialogs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "E2ESupport.h"
#include "HostProcess.h"

namespace {

using nlohmann::json;
using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::Samples;
using tesselhost::testing::ScratchFolder;

// These identifiers belong to sources inside the Trailer sample and have to change together with
// it.
const std::string kTitleCard = "a1000000-0000-4000-8000-000000000002";
const std::string kCreditsRoll = "a1000000-0000-4000-8000-000000000003";
const std::string kOpeningShot = "a1000000-0000-4000-8000-000000000004";

std::string Trailer() {
    return (Samples() / "Trailer.kinemoproj").string();
}

json Source(const std::string& id, const std::string& name) {
    return {{"id", id}, {"name", name}};
}

// Runs `command` with a script in a scratch folder; the file browser shows only the samples.
class DialogRun {
public:
    // Options go before the command, since they belong to the host and not to the command. Passing
    // any options replaces the default, so a test that names a settings file also drops
    // --no-settings.
    HostRun Run(const std::vector<std::string>& command, const std::string& script,
                std::vector<std::string> options = {"--no-settings"}) {
        const auto scriptFile = folder.Write("script.txt", script);
        std::vector<std::string> args = {"--root", Samples().string(), "--script",
                                         scriptFile.string()};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), command.begin(), command.end());
        return RunHost(args);
    }

    // Lives as long as the DialogRun, so settings written by one run are there for the next; only
    // script.txt is overwritten. It is public so that tests can put their own files beside the
    // script.
    ScratchFolder folder;
};

// The common check for a run whose script had no refused line: the last output line is "exit" with
// no project left open. Tests that provoke script errors check the exit code and the open count
// themselves.
void ExpectClean(const HostRun& run, int exitCode = 0) {
    EXPECT_EQ(run.exitCode, exitCode) << run.stderrText;
    // Guards the back() calls below, which are undefined on an empty vector. A failure leaves only
    // this function; the calling test goes on.
    ASSERT_FALSE(run.lines.empty()) << run.stderrText;
    EXPECT_EQ(run.lines.back()["event"], "exit");
    EXPECT_EQ(run.lines.back()["open_projects"], 0);
    EXPECT_TRUE(run.Events("script-error").empty()) << run.stdoutText;
}

// Stops short of confirming, so each test adds its own ending: "ok", "cancel", "tree", or nothing
// at all to leave the dialog open.
const std::string kPickTwoTitles =
    "select-file " + (Samples() / "Trailer.kinemoproj").string() +
    "\n"
    "expand \"Main Titles\"\n"
    "select \"Main Titles/Title Card\" \"Main Titles/Credits Roll\"\n";

TEST(HostImport, CallbackFormDeliversTheConfirmedSources) {
    DialogRun host;
    const auto run = host.Run({"import"}, kPickTwoTitles + "ok\n");
    ExpectClean(run);
    const json import = run.Single("import");
    EXPECT_EQ(import["server"], "Kinemo");
    EXPECT_EQ(import["project"], Trailer());
    // The array comparison also fixes the order: Title Card before Credits Roll, as they were
    // selected and as they stand in the tree.
    EXPECT_EQ(import["sources"], json::array({Source(kTitleCard, "Title Card"),
                                              Source(kCreditsRoll, "Credits Roll")}));
}

TEST(HostImport, ProjectAndFileFormsReportTheirOutputs) {
    for (const std::string form : {"project", "file"}) {
        SCOPED_TRACE(form);
        DialogRun host;
        const auto run = host.Run({"import", "--form", form}, kPickTwoTitles + "ok\n");
        ExpectClean(run);
        // These forms hand the choice back through their result, so an "import" line here would
        // mean that it was delivered twice.
        EXPECT_TRUE(run.Events("import").empty());
        const json result = run.Single("result");
        EXPECT_EQ(result["value"], true);
        EXPECT_EQ(result["server"], "Kinemo");
        EXPECT_EQ(result["project"], Trailer());
        EXPECT_EQ(result["sources"].size(), 2u);
    }
}

TEST(HostImport, CancelLeavesEveryFormsOutputsUntouched) {
    for (const std::string form : {"project", "file", "callback"}) {
        SCOPED_TRACE(form);
        DialogRun host;
        const auto run = host.Run({"import", "--form", form}, kPickTwoTitles + "cancel\n");
        ExpectClean(run);
        EXPECT_TRUE(run.Events("import").empty());
        // For the callback form the missing "import" line is the whole check. The other forms
        // still print a result, with false and with outputs that were never filled in.
        if (form != "callback") {
            const json result = run.Single("result");
            EXPECT_EQ(result["value"], false);
            EXPECT_EQ(result["server"], nullptr);
            EXPECT_EQ(result["project"], nullptr);
            EXPECT_EQ(result["sources"], json::array());
        }
    }
}

TEST(HostImport, DoubleClickOnASourceConfirmsLikeOk) {
    for (const std::string form : {"project", "file", "callback"}) {
        SCOPED_TRACE(form);
        DialogRun host;
        // The script has no "ok", so the double-click itself must close the dialog. If it did not,
        // the script would end with the dialog open and the exit code 1 would fail ExpectClean.
        const auto run = host.Run({"import", "--form", form},
                                  "select-file " + Trailer() + "\ndouble-click \"Opening Shot\"\n");
        ExpectClean(run);
        const json sources =
            form == "callback" ? run.Single("import")["sources"] : run.Single("result")["sources"];
        EXPECT_EQ(sources, json::array({Source(kOpeningShot, "Opening Shot")}));
    }
}

TEST(HostImport, TreeShowsTheProjectAsAPersonSeesIt) {
    DialogRun host;
    const auto run = host.Run({"import"}, kPickTwoTitles + "tree\ncancel\n");
    ExpectClean(run);
    const json entries = run.Single("tree")["entries"];
    // The entries are read by index below, so a shorter tree has to stop the test here.
    ASSERT_GE(entries.size(), 4u);
    // Comparing whole objects means that a field added to the tree line, or one that goes missing,
    // fails the test too.
    EXPECT_EQ(entries[0], (json{{"depth", 0},
                                {"name", "Main Titles"},
                                {"kind", "container"},
                                {"expanded", true},
                                {"selected", false}}));
    // The tree is printed as a flat list with each child after its container; depth 1 marks this
    // one as lying inside Main Titles.
    EXPECT_EQ(entries[1], (json{{"depth", 1},
                                {"name", "Title Card"},
                                {"kind", "source"},
                                {"expanded", false},
                                {"selected", true}}));
    EXPECT_EQ(entries[2]["name"], "Credits Roll");
    EXPECT_EQ(entries[2]["selected"], true);
    // Back at depth 0, so Opening Shot is a sibling of Main Titles and not its third child.
    EXPECT_EQ(entries[3], (json{{"depth", 0},
                                {"name", "Opening Shot"},
                                {"kind", "source"},
                                {"expanded", false},
                                {"selected", false}}));
}

TEST(HostImport, DumpDescribesEveryControl) {
    DialogRun host;
    const auto run = host.Run({"import"}, "popup 1\ndump\ncancel\n");
    ExpectClean(run);
    const json dump = run.Single("dump");
    EXPECT_EQ(dump["window"].size(), 4u);
    // Indexes the nodes by identifier. Nodes with an empty one are left out, and emplace keeps the
    // first if two share an identifier.
    std::map<std::string, json> byId;
    for (const auto& node : dump["nodes"]) {
        if (!node["id"].get<std::string>().empty()) {
            byId.emplace(node["id"], node);
        }
    }
    for (const char* id : {"ShellView", "Stat1", "Stat2", "CancelButton", "OkButton", "CompView",
                           "ServerPopup", "ServerStatic"}) {
        // Checked with count because operator[] would add a null entry for a missing control. The
        // lookups below do just that, and a null then fails their comparisons.
        EXPECT_TRUE(byId.count(id)) << id;
    }
    // Nothing has been selected yet, so there is nothing for OK to confirm.
    EXPECT_EQ(byId["OkButton"]["enabled"], false);
    EXPECT_EQ(byId["OkButton"]["text"], "OK");
    EXPECT_EQ(byId["ServerPopup"]["value"], 1);
    EXPECT_EQ(byId["ServerPopup"]["items"].size(), 3u);  // all servers, then each server
    EXPECT_EQ(byId["ShellView"]["filetypes"], json::array({".kinemoproj"}));
    EXPECT_EQ(byId["ShellView"]["class"], "vell::UIShellTrackView");
}

TEST(HostImport, CommandsThatCannotApplyAreReportedAndTheScriptGoesOn) {
    DialogRun host;
    // A project outside the browser's only root does not show.
    std::filesystem::copy_file(Samples() / "Trailer.kinemoproj",
                               host.folder / "Outside.kinemoproj");
    const auto run = host.Run({"import"},
                              "ok\n"                         // OK is disabled
                              "expand \"No Such Folder\"\n"  // no project yet
                              "select-file /nowhere/x.kinemoproj\n"
                              "resize wide 3\n"
                              "bogus\n"
                              "select-file " +
                                  (host.folder / "Outside.kinemoproj").string() +
                                  "\n"
                                  "cancel\n");
    // Refused commands do not change the exit code; the dialog was closed by the script, so it is
    // 0.
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    const auto errors = run.Events("script-error");
    ASSERT_EQ(errors.size(), 6u) << run.stdoutText;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(errors[i]["line"], i + 1);
        EXPECT_FALSE(errors[i]["message"].get<std::string>().empty());
    }
    EXPECT_EQ(run.lines.back()["open_projects"], 0);
}

// Every command refuses the wrong number of arguments with its own usage, and does nothing.
TEST(HostScript, EachCommandChecksItsArgumentCount) {
    // Each pair holds a script line and the exact message it must give. The last one shows that
    // command names are case-sensitive.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"select-file", "usage: select-file PATH"},
        {"select-file a b", "usage: select-file PATH"},
        {"deselect-files now", "usage: deselect-files"},
        {"popup", "usage: popup N"},
        {"expand", "usage: expand|collapse PATH"},
        {"collapse a b", "usage: expand|collapse PATH"},
        {"select", "usage: select PATH... | select-add PATH"},
        {"select-add a b", "usage: select PATH... | select-add PATH"},
        {"double-click", "usage: double-click PATH"},
        {"ok now", "usage: ok | cancel"},
        {"cancel now", "usage: ok | cancel"},
        {"resize 700", "usage: resize W H"},
        {"move 1 2 3", "usage: move L T"},
        {"dump all", "usage: dump"},
        {"tree all", "usage: tree"},
        {"snapshot", "usage: snapshot FILE.png"},
        {"Cancel", "unknown command \"Cancel\""},
    };
    std::string script;
    for (const auto& [line, message] : cases) {
        script += line + "\n";
    }
    DialogRun host;
    const auto run = host.Run({"import", "--form", "project"}, script + "cancel\n");
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    const auto errors = run.Events("script-error");
    // Has to stop the test on a mismatch, because the loop reads errors[i] for every case.
    ASSERT_EQ(errors.size(), cases.size()) << run.stdoutText;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(errors[i]["line"], i + 1) << cases[i].first;
        EXPECT_EQ(errors[i]["message"], cases[i].second) << cases[i].first;
    }
    // No refused line reached the dialog: the cancel at the end is what closed it.
    EXPECT_EQ(run.Single("result")["value"], false);
}

TEST(HostScript, SelectAddKeepsTheSelectionAndDeselectFilesEmptiesTheTree) {
    DialogRun host;
    const auto run = host.Run({"import"}, "select-file " + Trailer() +
                                              "\n"
                                              "expand \"Main Titles\"\n"
                                              "select \"Main Titles/Title Card\"\n"
                                              "select-add \"Opening Shot\"\n"
                                              "tree\n"
                                              "deselect-files\n"
                                              "tree\n"
                                              "cancel\n");
    ExpectClean(run);
    const auto trees = run.Events("tree");
    ASSERT_EQ(trees.size(), 2u) << run.stdoutText;
    // Collected in tree order, which puts Title Card first because its container stands above
    // Opening Shot. Had select-add replaced the selection, only Opening Shot would be left.
    std::vector<std::string> selected;
    for (const auto& entry : trees[0]["entries"]) {
        if (entry["selected"] == true) {
            selected.push_back(entry["name"]);
        }
    }
    EXPECT_EQ(selected, (std::vector<std::string>{"Title Card", "Opening Shot"}));
    // With no file selected there is no project to show, so the second tree is empty and not
    // merely unselected.
    EXPECT_EQ(trees[1]["entries"], json::array());
}

TEST(HostImport, ScriptEndingWithTheDialogOpenCancelsAndExitsOne) {
    DialogRun host;
    // The script has no closing command. The host cancels the dialog itself and still prints a
    // result of false, but exits with 1 so that an unfinished script can be told from a plain
    // cancel.
    const auto run = host.Run({"import", "--form", "project"}, kPickTwoTitles);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.Single("result")["value"], false);
    EXPECT_EQ(run.lines.back()["open_projects"], 0);
}

// The PNG's width and height from its header chunk.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // 24 bytes reach just past the height: the width starts at byte 16 and the height at byte 20.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // A file shorter than the header puts the stream in a failed state, which is reported here;
    // the zeroed array keeps the later reads defined.
    EXPECT_TRUE(in) << file;
    // Byte 0 of the signature is not a letter, so the comparison starts at byte 1.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 1), 3), "PNG");
    auto be32 = [&](int at) {
        // PNG stores numbers with the highest byte first: 00 00 02 BC is 2 * 256 + 188 = 700. The
        // casts come before the shifts because a byte promotes to int, and shifting a large one by
        // 24 would not fit there.
        return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 |
               std::uint32_t(header[at + 2]) << 8 | header[at + 3];
    };
    return {be32(16), be32(20)};
}

TEST(HostImport, SnapshotWritesAPictureOfTheWindow) {
    DialogRun host;
    const auto picture = host.folder / "dialog.png";
    // The resize comes first so that the picture has a size the test chose. The run uses the
    // default scale, so pixels and logical pixels are the same.
    const auto run = host.Run({"import"}, "resize 700 500\nsnapshot " + picture.string() +
                                              "\nsnapshot /nonexistent-folder/x.png\ncancel\n");
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(PngSize(picture), std::make_pair(700u, 500u));
    // A picture that cannot be written is a script error, not a crash.
    const auto errors = run.Events("script-error");
    ASSERT_EQ(errors.size(), 1u) << run.stdoutText;
    EXPECT_EQ(errors[0]["line"], 3);
}

// The display scale: the dump stays in logical pixels and says the scale and the window's
// minimum, the picture is the scale times the pixels, and a resize stops at the minimum.
TEST(HostImport, ScaleAndMinimumInTheDumpAndTheSnapshot) {
    // One way of starting the host, with the scale and the picture size in real pixels that it
    // should lead to.
    struct Case {
        std::vector<std::string> options;
        std::map<std::string, std::string> environment;
        double scale;
        std::pair<std::uint32_t, std::uint32_t> picture;
    };
    // The picture is the window's 595 by 452 times the scale, rounded: at 1.5, 892.5 becomes 893
    // and 452 gives exactly 678; at 2 it is 1190 by 904.
    for (const Case& c : std::vector<Case>{
             {{"--no-settings"}, {}, 1.0, {595, 452}},
             {{"--no-settings", "--scale", "1.5"}, {}, 1.5, {893, 678}},
             {{"--no-settings"}, {{"TESSEL_SCALE", "2"}}, 2.0, {1190, 904}},
             // The option wins over the environment.
             {{"--no-settings", "--scale", "1.5"}, {{"TESSEL_SCALE", "2"}}, 1.5, {893, 678}}}) {
        DialogRun host;
        const auto picture = host.folder / "dialog.png";
        // The first dump and the snapshot see the starting size. The resize then asks for less
        // than the minimum both ways, and the second dump shows where it stopped.
        const auto script = host.folder.Write("script.txt", "dump\nsnapshot " + picture.string() +
                                                                "\nresize 100 100\ndump\ncancel\n");
        // Builds the command line here because DialogRun::Run has no way to pass environment
        // variables.
        std::vector<std::string> args = {"--root", Samples().string(), "--script", script.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.emplace_back("import");
        const auto run = RunHost(args, {}, c.environment);
        SCOPED_TRACE(c.scale);
        // Also shows that a resize below the minimum is adjusted and not refused, since a script
        // error would fail this check.
        ExpectClean(run);
        const auto dumps = run.Events("dump");
        ASSERT_EQ(dumps.size(), 2u);
        // An exact comparison works because 1, 1.5 and 2 have exact binary forms; a scale such as
        // 1.1 would need more care.
        EXPECT_EQ(dumps[0]["scale"], c.scale);
        EXPECT_EQ(dumps[0]["window"], nlohmann::json::array({30, 30, 595, 452}));
        EXPECT_EQ(dumps[0]["min"], nlohmann::json::array({375, 200}));
        EXPECT_EQ(PngSize(picture), c.picture);
        // Only the size changes: the left and top edges stay at 30, and the window shrinks to the
        // minimum from the first dump.
        EXPECT_EQ(dumps[1]["window"], nlohmann::json::array({30, 30, 375, 200}));
    }
}

TEST(HostOptions, AScaleOutOfRangeIsBadUsage) {
    for (const char* scale : {"0", "9", "two", ""}) {
        const auto run = RunHost({"--scale", scale, "--no-settings", "dnd-type"});
        // Bad usage has its own exit code, 2, apart from the 1 of a script that leaves its dialog
        // open.
        EXPECT_EQ(run.exitCode, 2) << scale;
        EXPECT_NE(run.stderrText.find("--scale"), std::string::npos) << run.stderrText;
    }
}

TEST(HostSelect, OkAppendsTheChosenIdentifiers) {
    DialogRun host;
    // The project is an argument of the command, so the script starts straight at the tree with no
    // select-file line.
    const auto run = host.Run({"select", Trailer()},
                              "expand \"Main Titles\"\n"
                              "select \"Main Titles/Credits Roll\" \"Opening Shot\"\n"
                              "ok\n");
    ExpectClean(run);
    const json result = run.Single("result");
    EXPECT_EQ(result["value"], true);
    // This command gives back identifiers alone, in the order the sources were selected, without
    // names.
    EXPECT_EQ(result["ids"], json::array({kCreditsRoll, kOpeningShot}));
}

TEST(HostSelect, CancelAndDoubleClick) {
    DialogRun host;
    auto run = host.Run({"select", Trailer()}, "cancel\n");
    ExpectClean(run);
    // The whole line is compared, so a cancelled selection must carry an empty list of identifiers
    // and no further fields.
    EXPECT_EQ(run.Single("result"),
              (json{{"event", "result"}, {"value", false}, {"ids", json::array()}}));

    // Naming the server explicitly must lead to the same tree as leaving it out. The double-click
    // again ends the dialog without an "ok".
    run = host.Run({"select", Trailer(), "--server", "Kinemo"}, "double-click \"Opening Shot\"\n");
    ExpectClean(run);
    EXPECT_EQ(run.Single("result")["ids"], json::array({kOpeningShot}));
}

TEST(HostSelect, ShowsOnlyTheSourceTree) {
    DialogRun host;
    const auto run = host.Run({"select", Trailer()}, "dump\ncancel\n");
    ExpectClean(run);
    const json dump = run.Single("dump");
    for (const auto& node : dump["nodes"]) {
        // The popup must not be in the dump at all, whereas the file browser and its label may be
        // listed as long as they are not visible.
        EXPECT_NE(node["id"], "ServerPopup");
        if (node["id"] == "ShellView" || node["id"] == "Stat1") {
            EXPECT_EQ(node["visible"], false) << node;
        }
    }
}

TEST(HostSelect, AProjectThatCannotBeOpenedGivesOneAlertAndNoDialog) {
    DialogRun host;
    // The file is never created, so opening it fails before a dialog can appear.
    const auto missing = (host.folder / "Gone.kinemoproj").string();
    const auto run = host.Run({"select", missing}, "dump\n");
    EXPECT_EQ(run.Events("alert").size(), 1u) << run.stdoutText;
    EXPECT_EQ(run.Single("result")["value"], false);
    EXPECT_TRUE(run.Events("dump").empty());
    EXPECT_EQ(run.Events("script-error").size(), 1u);  // the dump had no dialog
    EXPECT_EQ(run.lines.back()["open_projects"], 0);
}

TEST(HostDialogs, TheSavedRectangleIsSharedByImportAndSelect) {
    DialogRun host;
    const auto settings = (host.folder / "settings.plist").string();
    // The move and the resize set all four numbers to values other than the starting ones, so a
    // window that merely opened at its defaults cannot pass the second half.
    auto run = host.Run({"import"}, "move 100 120\nresize 800 600\ndump\ncancel\n",
                        {"--settings", settings});
    ExpectClean(run);
    const json importWindow = run.Single("dump")["window"];
    EXPECT_EQ(importWindow, json::array({100, 120, 800, 600}));
    // Without a saved file the second run would prove nothing, so the test stops here.
    ASSERT_TRUE(std::filesystem::exists(settings));

    // This script neither moves nor resizes the window; its rectangle can only come from the
    // settings that the import dialog saved.
    run = host.Run({"select", Trailer()}, "dump\ncancel\n", {"--settings", settings});
    ExpectClean(run);
    EXPECT_EQ(run.Single("dump")["window"], importWindow);
}

TEST(HostDialogs, CorruptSettingsAreKeptAsideAndTheDialogStillRuns) {
    DialogRun host;
    // The XML breaks off inside a tag, so it cannot be parsed.
    const auto settings = host.folder.Write("settings.plist", "<?xml version='1.0'?><prop.map");
    const auto run =
        host.Run({"import"}, kPickTwoTitles + "ok\n", {"--settings", settings.string()});
    ExpectClean(run);
    EXPECT_EQ(run.Events("import").size(), 1u);
    // The problem is told on stderr and not as an alert or a script error, so the import itself
    // ends as usual.
    EXPECT_NE(run.stderrText.find("settings"), std::string::npos);
    // The unreadable file is kept under a new name for the user to recover, and a settings file is
    // present under the usual name after the run as well.
    EXPECT_TRUE(std::filesystem::exists(settings.string() + ".corrupt"));
    EXPECT_TRUE(std::filesystem::exists(settings));
}

}  // namespace
