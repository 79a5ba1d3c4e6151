// File names are bytes: a project whose folder and name are not UTF-8 goes from the browser to
// the host's lines and into the host's settings, and comes back as the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "E2ESupport.h"
#include "HostProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::ScratchFolder;

// The bytes a "...Bytes" field names: %XX escapes undone.
std::string Unescaped(const std::string& escaped) {
    // A '%' counts as an escape only when two more characters follow it, which keeps substr inside
    // the string; any other character is copied unchanged. In "caf%E9" the '%' is at index 3 and 3
    // + 2 < 6, so "E9" becomes the single byte 0xE9.
    std::string bytes;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '%' && i + 2 < escaped.size()) {
            bytes += static_cast<char>(std::stoi(escaped.substr(i + 1, 2), nullptr, 16));
            // Skips the two digits; the loop's own increment then steps past the '%'.
            i += 2;
        } else {
            bytes += escaped[i];
        }
    }
    return bytes;
}

// Reads in binary mode so that no byte is altered. A file that cannot be opened gives an empty
// string, which makes the searches in the saved settings fail rather than throw.
std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ByteExactPaths : public ::testing::Test {
protected:
    // The odd names are built from raw bytes, so the tests need a file system that accepts names
    // which are not UTF-8.
    ByteExactPaths() {
        // Latin-1 "café", a stray 0xFF, and a real "é" in UTF-8 beside them.
        folder = scratch.Path() / "caf\xE9";
        fs::create_directories(folder);
        // A hex escape runs on for as long as hex digits follow. The space, the 't' and the '.'
        // end the escapes here; a following letter from a to f would need the literal split in
        // two.
        project = folder / "\xFF \xC3\xA9t\xE9.kinemoproj";
        fs::copy_file(tesselhost::testing::Samples() / "Trailer.kinemoproj", project);
    }
    // The options go last on the command line, so callers put the settings option first and the
    // command with its own arguments after it.
    HostRun Run(const std::vector<std::string>& options, const std::string& script) const {
        const fs::path file = scratch.Write("script.txt", script);
        std::vector<std::string> args = {"--root", scratch.Path().string(), "--script",
                                         file.string()};
        args.insert(args.end(), options.begin(), options.end());
        return RunHost(args);
    }

    ScratchFolder scratch;
    fs::path folder;
    fs::path project;
};

TEST_F(ByteExactPaths, EveryImportFormPrintsTheProjectsExactBytes) {
    // The path is quoted because the project's name contains a space.
    const std::string pick =
        "select-file \"" + project.string() + "\"\nselect \"Opening Shot\"\nok\n";
    // The callback form reports the choice in an "import" line, the other two in a "result" line,
    // so each form is paired with the event to look for.
    const struct {
        const char* form;
        const char* event;
    } forms[] = {{"callback", "import"}, {"file", "result"}, {"project", "result"}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        const HostRun run = Run({"--no-settings", "import", "--form", f.form}, pick);
        ASSERT_EQ(run.exitCode, 0) << run.stdoutText << run.stderrText;
        const json line = run.Single(f.event);
        ASSERT_TRUE(line.contains("projectBytes")) << line;
        // Undoing the escapes has to give back the whole path, folder included, and not only the
        // file name.
        EXPECT_EQ(Unescaped(line.at("projectBytes").get<std::string>()), project.string());
        // Each stray byte turns into its own U+FFFD, while the valid pair C3 A9 is kept: the file
        // name has two replacements, for FF and for the last E9.
        EXPECT_EQ(line.at("project"), (scratch.Path() / "caf\xEF\xBF\xBD" /
                                       "\xEF\xBF\xBD \xC3\xA9t\xEF\xBF\xBD.kinemoproj")
                                          .string())
            << "the readable field shows U+FFFD for each bad byte";
    }
    // A name in UTF-8 prints as it always did, with no second field.
    const fs::path plain = scratch.Path() / "\xC3\xA9t\xC3\xA9.kinemoproj";
    fs::copy_file(project, plain);
    const HostRun run = Run({"--no-settings", "import"}, "select-file \"" + plain.string() +
                                                             "\"\nselect \"Opening Shot\"\nok\n");
    const json line = run.Single("import");
    EXPECT_EQ(line.at("project"), plain.string());
    EXPECT_FALSE(line.contains("projectBytes")) << line;
}

TEST_F(ByteExactPaths, TheHostsSettingsAreSavedAndTheFileIsChosenAgainNextTime) {
    const fs::path settings = scratch.Path() / "settings.xml";
    // The first run picks the file and writes the settings; the second gets the same settings file
    // but no select-file line, so a selected entry there can only come from what was saved.
    const HostRun first =
        Run({"--settings", settings.string(), "import"},
            "select-file \"" + project.string() + "\"\nselect \"Opening Shot\"\nok\n");
    ASSERT_EQ(first.exitCode, 0) << first.stdoutText << first.stderrText;
    const std::string saved = Contents(settings);
    EXPECT_NE(saved.find("OrvaneLink_ImportCompDlog_SzPos"), std::string::npos)
        << "the window's rectangle is saved with the rest: " << saved;
    // The byte E9 is stored as an escape with upper-case digits, which keeps the settings file
    // itself free of invalid text.
    EXPECT_NE(saved.find("caf%E9"), std::string::npos) << saved;

    const HostRun second = Run({"--settings", settings.string(), "import"}, "files\ncancel\n");
    ASSERT_EQ(second.exitCode, 0) << second.stdoutText << second.stderrText;
    std::vector<std::string> selected;
    const json files = second.Single("files");
    for (const json& entry : files.at("entries")) {
        if (entry.at("selected").get<bool>()) {
            selected.push_back(entry.at("name").get<std::string>());
        }
    }
    // Exactly one entry may be selected. The browser's list shows the readable name, hence the
    // replacement characters and not the raw bytes.
    EXPECT_EQ(selected, std::vector<std::string>{"\xEF\xBF\xBD \xC3\xA9t\xEF\xBF\xBD.kinemoproj"})
        << second.stdoutText;
}

}  // namespace
