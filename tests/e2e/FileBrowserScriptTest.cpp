// The file browser as a script sees it through `files`: the order it lists names in, and the
// rows, depths and states it reports.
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
using tesselhost::testing::ScratchFolder;

// One row of a `files` line as a compact text: "D kind name [+expanded] [*selected]".
std::vector<std::string> RowTexts(const json& files) {
    std::vector<std::string> rows;
    for (const json& entry : files.at("entries")) {
        std::string row = std::to_string(entry.at("depth").get<int>()) + " " +
                          entry.at("kind").get<std::string>() + " " +
                          entry.at("name").get<std::string>();
        if (entry.at("expanded").get<bool>()) {
            row += " +";
        }
        if (entry.at("selected").get<bool>()) {
            row += " *";
        }
        rows.push_back(row);
    }
    return rows;
}

HostRun RunImportScript(const fs::path& root, const std::string& script) {
    const ScratchFolder scripts;
    const auto file = scripts.Write("script.txt", script);
    return RunHost({"--no-settings", "--root", root.string(), "--script", file.string(), "import"});
}

TEST(FileBrowserScript, FilesListsFoldersFirstInNaturalOrderIgnoringCaseAndAccents) {
    const ScratchFolder root;
    for (const char* name :
         {"Shot 1001.kinemoproj", "Shot 101.kinemoproj", "ZZZ last.kinemoproj", "Shot 2.kinemoproj",
          "naïve.kinemoproj", "Épisode.vireoproj", "aaa first.kinemoproj", "Episode.kinemoproj",
          "Shot 10.kinemoproj", "notes.txt"}) {
        root.Write(name, "x");
    }
    for (const char* folder : {"Take 10", "archive", "Take 9"}) {
        fs::create_directories(root / folder);
    }
    const HostRun run = RunImportScript(root.Path(), "files\nkey Down\nkey Right\nfiles\ncancel\n");
    const auto lines = run.Events("files");
    ASSERT_EQ(lines.size(), 2u) << run.stdoutText << run.stderrText;

    EXPECT_EQ(RowTexts(lines[0]), std::vector<std::string>{"0 folder " + root.Path().string()})
        << "the root alone, collapsed";
    // Down selected the root as it moved there, Right expanded it.
    const std::vector<std::string> expanded = {
        "0 folder " + root.Path().string() + " + *",
        "1 folder archive",
        "1 folder Take 9",
        "1 folder Take 10",
        "1 file aaa first.kinemoproj",
        "1 file Episode.kinemoproj",
        "1 file Épisode.vireoproj",
        "1 file naïve.kinemoproj",
        "1 file Shot 2.kinemoproj",
        "1 file Shot 10.kinemoproj",
        "1 file Shot 101.kinemoproj",
        "1 file Shot 1001.kinemoproj",
        "1 file ZZZ last.kinemoproj",
    };
    EXPECT_EQ(RowTexts(lines[1]), expanded);
    EXPECT_EQ(lines[1].at("first"), 0);
    EXPECT_TRUE(run.Events("script-error").empty()) << run.stdoutText;
}

TEST(FileBrowserScript, FilesMarksTheSelectedFileAndTheFirstRowInView) {
    const ScratchFolder root;
    for (int n = 1; n <= 60; ++n) {
        root.Write("Shot " + std::to_string(n) + ".kinemoproj", "x");
    }
    const std::string last = (root / "Shot 60.kinemoproj").string();
    const HostRun run =
        RunImportScript(root.Path(), "select-file \"" + last + "\"\nfiles\ncancel\n");
    const json files = run.Single("files");
    const auto rows = RowTexts(files);
    ASSERT_EQ(rows.size(), 61u) << run.stdoutText;
    EXPECT_EQ(rows.back(), "1 file Shot 60.kinemoproj *");
    EXPECT_EQ(rows[1], "1 file Shot 1.kinemoproj");
    // The selected last row was scrolled into view, so the view no longer starts at the top.
    EXPECT_GT(files.at("first").get<int>(), 0);
    EXPECT_LT(files.at("first").get<int>(), 61);
}

TEST(FileBrowserScript, FilesInADialogWithoutABrowserIsAScriptError) {
    const ScratchFolder scripts;
    const auto file = scripts.Write("script.txt", "files\ncancel\n");
    const auto project = tesselhost::testing::Samples() / "Trailer.kinemoproj";
    const HostRun run =
        RunHost({"--no-settings", "--script", file.string(), "select", project.string()});
    const auto errors = run.Events("script-error");
    ASSERT_EQ(errors.size(), 1u) << run.stdoutText << run.stderrText;
    EXPECT_EQ(errors[0].at("line"), 1);
    EXPECT_TRUE(run.Events("files").empty());
}

}  // namespace
