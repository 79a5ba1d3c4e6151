// tessel-host's --theme and TESSEL_THEME, and the desktop's preference from a GTK settings
// file, as the dump line of both dialogs reports the theme they were painted with.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "E2ESupport.h"
#include "HostProcess.h"

namespace {

using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::Samples;
using tesselhost::testing::ScratchFolder;

// One row of the theme table: what the host is told through options, environment and GTK settings,
// and the theme its dump must name.
struct ThemeCase {
    const char* what;
    std::vector<std::string> options;
    std::map<std::string, std::string> env;
    const char* gtkSettings;  // gtk-3.0/settings.ini under the run's config folder, or null
    const char* theme;
};

// The rows fix an order of precedence: --theme beats TESSEL_THEME, TESSEL_THEME beats the GTK
// settings, and with none of them the theme is light. For example, --theme light with
// TESSEL_THEME=dark gives light.
TEST(HostTheme, TheDumpNamesTheThemeBothDialogsWerePaintedWith) {
    const ThemeCase cases[] = {
        {"nothing says", {}, {}, nullptr, "light"},
        {"--theme dark", {"--theme", "dark"}, {}, nullptr, "dark"},
        {"TESSEL_THEME", {}, {{"TESSEL_THEME", "dark"}}, nullptr, "dark"},
        {"--theme over TESSEL_THEME",
         {"--theme", "light"},
         {{"TESSEL_THEME", "dark"}},
         nullptr,
         "light"},
        {"GTK prefers dark",
         {},
         {},
         "[Settings]\ngtk-application-prefer-dark-theme=true\n",
         "dark"},
        {"GTK theme name", {}, {}, "[Settings]\ngtk-theme-name=Adwaita-dark\n", "dark"},
        {"TESSEL_THEME over GTK",
         {},
         {{"TESSEL_THEME", "light"}},
         "[Settings]\ngtk-theme-name=Adwaita-dark\n",
         "light"},
    };
    const std::string trailer = (Samples() / "Trailer.kinemoproj").string();
    for (const ThemeCase& c : cases) {
        // Every case runs once per dialog, so the seven rows make fourteen host runs.
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"import"}, std::vector<std::string>{"select", trailer}}) {
            // A new folder for each run keeps one case's settings.ini from reaching the next.
            ScratchFolder folder;
            if (c.gtkSettings != nullptr) {
                std::filesystem::create_directories(folder / "config" / "gtk-3.0");
                folder.Write("config/gtk-3.0/settings.ini", c.gtkSettings);
            }
            std::map<std::string, std::string> env = c.env;
            // Set even when the case has no GTK settings: the folder then does not exist, and the
            // settings of whoever runs the tests cannot change the result.
            env["XDG_CONFIG_HOME"] = (folder / "config").string();
            env["DBUS_SESSION_BUS_ADDRESS"] = "";  // no portal: the config folder decides
            std::vector<std::string> args = {"--no-settings", "--root", Samples().string(),
                                             "--script",
                                             folder.Write("script.txt", "dump\ncancel\n").string()};
            // Options come before the command, because select is followed by its own argument, the
            // project path.
            args.insert(args.end(), c.options.begin(), c.options.end());
            args.insert(args.end(), command.begin(), command.end());
            const HostRun run = RunHost(args, {}, env);
            EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.stderrText;
            const auto dump = run.Single("dump");
            EXPECT_EQ(dump.value("theme", ""), c.theme) << c.what << " in " << command[0];
            // The key comes last, after every key the line had before it.
            const std::string text = run.stdoutText;
            // The order of keys is checked on the raw output, as the parsed json does not keep it.
            const std::size_t line = text.find("{\"event\":\"dump\"");
            ASSERT_NE(line, std::string::npos) << text;
            const std::string end = ",\"theme\":\"" + std::string(c.theme) + "\"}\n";
            // The newline's position plus one is the end of the dump line, and the expected ending
            // is compared backwards from there. For dark the ending has 17 characters, so with the
            // newline at 100 the comparison covers 84 to 100.
            EXPECT_EQ(text.compare(text.find('\n', line) + 1 - end.size(), end.size(), end), 0)
                << text.substr(line, text.find('\n', line) - line);
        }
    }
}

// The same bad value is treated differently by source: as an option it ends the run with exit code
// 2, while in the environment it is reported on stderr and the run goes on.
TEST(HostTheme, AThemeThatIsNeitherLightNorDark) {
    const HostRun bad = RunHost({"--theme", "purple", "dnd-type"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.stderrText.find("--theme must be light or dark"), std::string::npos)
        << bad.stderrText;
    ScratchFolder folder;
    // The config folder named here is never created, so no GTK setting steps in and the theme
    // falls back to light.
    const HostRun ignored =
        RunHost({"--no-settings", "--root", Samples().string(), "--script",
                 folder.Write("script.txt", "dump\ncancel\n").string(), "import"},
                {},
                {{"TESSEL_THEME", "purple"},
                 {"XDG_CONFIG_HOME", (folder / "config").string()},
                 {"DBUS_SESSION_BUS_ADDRESS", ""}});
    EXPECT_EQ(ignored.exitCode, 0) << ignored.stderrText;
    EXPECT_EQ(ignored.Single("dump").value("theme", ""), "light");
    EXPECT_NE(ignored.stderrText.find("TESSEL_THEME ignored"), std::string::npos)
        << ignored.stderrText;
}

}  // namespace
