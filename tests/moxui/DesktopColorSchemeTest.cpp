// The desktop's light or dark preference: the settings portal answered by a test's own service
// on a bus of its own, GTK's settings files under a test config folder, and the order in which
// the host's choice, TESSEL_THEME, the portal and GTK decide.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "moxui/render/DesktopColorScheme.h"
#include "moxui/render/ThemeChoice.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;
using moxui::render::ColorScheme;
using moxui::render::ReadGtkPrefersDark;
using moxui::render::ReadPortalColorScheme;
using moxui::render::ThemeChoice;
using testsupport::ScopedEnvironmentVariable;
using namespace std::chrono_literals;

// fake_portal.py under dbus-run-session: a bus of its own with the portal as `mode` says. The
// whole group (the session runner, its bus, the service) ends with the object, and the service
// ends by itself once the test process is gone (its stdin closes).
class FakePortal {
public:
    // Starts the service and waits until it has printed the address of its bus, so a finished
    // object can be queried straight away. Throws when no address arrives within 30 seconds.
    explicit FakePortal(const std::string& mode) {
        int out[2];
        int in[2];
        // The close-on-exec flag makes the original pipe ends disappear from the started program.
        // The copies that dup2 makes below do not carry it, so the program keeps just its standard
        // streams.
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        const std::string script = testsupport::SourceDir() / "tests" / "moxui" / "fake_portal.py";
        child = fork();
        if (child == 0) {
            // A process group of its own, led by the child, lets the destructor signal the runner
            // and everything it started with one call.
            setpgid(0, 0);
            // Covers the session runner alone, as processes it forks do not inherit this setting;
            // they depend on the closing stdin or the group signal.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(in[0], 0);
            dup2(out[1], 1);
            // Not the test's stderr: should the test die, a bus daemon left behind would hold
            // it open, and ctest would wait for it for ever.
            const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (quiet >= 0) {
                dup2(quiet, 2);
            }
            execlp("dbus-run-session", "dbus-run-session", "--", "/usr/bin/python3", script.c_str(),
                   mode.c_str(), static_cast<char*>(nullptr));
            // Reached only when the program could not be started. _exit leaves without running the
            // copied test process's exit handlers, and the closed pipe makes the parent's ReadLine
            // return at once.
            _exit(127);
        }
        // The parent must drop the child's ends: while it held the write end of the output itself,
        // a dead service would never show as end of file.
        close(in[0]);
        close(out[1]);
        input = in[1];
        output = out[0];
        address = ReadLine(30s);
        if (address.empty()) {
            throw std::runtime_error("the fake portal did not come up (" + mode + ")");
        }
    }
    // Closing stdin asks the service to end, the negative id signals the whole group, and waitpid
    // collects the runner so that no zombie remains. The wait blocks until the runner has ended.
    ~FakePortal() {
        close(input);
        close(output);
        kill(-child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    FakePortal(const FakePortal&) = delete;
    FakePortal& operator=(const FakePortal&) = delete;

    const std::string& Address() const { return address; }

private:
    // Gives the first line without its newline, or an empty string on timeout, error or end of
    // file; a partly read line is dropped. Polling in slices of 200 ms lets the deadline be
    // checked while nothing arrives.
    std::string ReadLine(std::chrono::seconds timeout) const {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        char c = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd ready{output, POLLIN, 0};
            if (poll(&ready, 1, 200) <= 0) {
                continue;
            }
            // A closed pipe also counts as ready, and read then returns 0, which ends the wait
            // early.
            if (read(output, &c, 1) != 1) {
                return {};
            }
            if (c == '\n') {
                return line;
            }
            line += c;
        }
        return {};
    }

    pid_t child = -1;
    int input = -1;
    int output = -1;
    std::string address;
};

struct PortalCase {
    const char* mode;
    // No value means that the portal gave no usable answer, which is different from kNoPreference,
    // an answer in its own right.
    std::optional<ColorScheme> expected;
};

// GoogleTest finds this by the argument's namespace and uses it in failure messages in place of
// the raw bytes of the struct.
void PrintTo(const PortalCase& c, std::ostream* out) {
    *out << "portal " << c.mode;
}

class PortalColorSchemeTest : public ::testing::TestWithParam<PortalCase> {};

TEST_P(PortalColorSchemeTest, ReadsWhatThePortalSays) {
    // Has to live until the read is over, since its destructor takes the bus down.
    const FakePortal portal(GetParam().mode);
    EXPECT_EQ(ReadPortalColorScheme(portal.Address(), 2s), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, PortalColorSchemeTest,
                         ::testing::Values(PortalCase{"dark", ColorScheme::kDark},
                                           PortalCase{"light", ColorScheme::kLight},
                                           PortalCase{"none", ColorScheme::kNoPreference},
                                           PortalCase{"old-dark", ColorScheme::kDark},
                                           PortalCase{"not-found", std::nullopt},
                                           PortalCase{"absent", std::nullopt}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "old-dark" becomes "old_dark".
                             std::string name = info.param.mode;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(PortalColorSchemeWaitTest, APortalThatNeverAnswersCostsNoMoreThanTheTimeout) {
    // The bus is up and can be connected to; only the reply is missing, so the timeout alone can
    // end the read.
    const FakePortal portal("silent");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadPortalColorScheme(portal.Address(), 300ms), std::nullopt);
    // Generous over the 300 ms: the point is that the read ends, not how fast a loaded
    // machine schedules it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(PortalColorSchemeWaitTest, NoBusGivesNothing) {
    EXPECT_EQ(ReadPortalColorScheme("", 300ms), std::nullopt);
    // A well-formed address without a socket behind it and, below, text that cannot be parsed both
    // give no value instead of an exception.
    EXPECT_EQ(ReadPortalColorScheme("unix:path=/nonexistent/tessel-test-bus", 300ms), std::nullopt);
    EXPECT_EQ(ReadPortalColorScheme("not an address", 300ms), std::nullopt);
}

class GtkSettingsTest : public ::testing::Test {
protected:
    GtkSettingsTest()
        : config(fs::temp_directory_path() / ("tessel-gtk-" + std::to_string(getpid()))) {
        fs::remove_all(config);
    }
    ~GtkSettingsTest() override { fs::remove_all(config); }

    void Write(const char* folder, const std::string& text) const {
        fs::create_directories(config / folder);
        // Replaces an earlier file of that name. The temporary stream closes at the end of the
        // statement, so the text is on disk before the reader opens it.
        std::ofstream(config / folder / "settings.ini") << text;
    }

    fs::path config;
};

TEST_F(GtkSettingsTest, ReadsThePreferenceAndTheThemeName) {
    struct Case {
        const char* text;
        std::optional<bool> dark;
    };
    // The preference key decides when it is true, even beside a light theme name. A name counts as
    // dark when it ends in "-dark", in either case, or ":dark"; "Darkness" merely begins with the
    // word. Keys outside [Settings] are ignored, and a file with neither key says nothing rather
    // than light.
    const Case cases[] = {
        {"[Settings]\ngtk-application-prefer-dark-theme=true\n", true},
        {"[Settings]\ngtk-application-prefer-dark-theme=1\ngtk-theme-name=Adwaita\n", true},
        {"[Settings]\ngtk-theme-name=Adwaita-dark\n", true},
        {"[Settings]\ngtk-theme-name=Yaru-Dark\n", true},
        {"[Settings]\ngtk-theme-name=Adwaita:dark\n", true},
        {"[Settings]\ngtk-theme-name=Adwaita\n", false},
        {"[Settings]\ngtk-theme-name=Darkness\n", false},
        {"[Settings]\ngtk-application-prefer-dark-theme=false\n", false},
        {"[Settings]\ngtk-font-name=Cantarell 11\n", std::nullopt},
        {"[Other]\ngtk-application-prefer-dark-theme=true\n", std::nullopt},
        {"not a settings file at all\x01\n", std::nullopt},
    };
    for (const Case& c : cases) {
        Write("gtk-3.0", c.text);
        EXPECT_EQ(ReadGtkPrefersDark(config), c.dark) << c.text;
    }
}

TEST_F(GtkSettingsTest, NoFileSaysNothingAndGtk4ComesFirst) {
    EXPECT_EQ(ReadGtkPrefersDark(config), std::nullopt);
    Write("gtk-3.0", "[Settings]\ngtk-theme-name=Adwaita-dark\n");
    Write("gtk-4.0", "[Settings]\ngtk-theme-name=Adwaita\n");
    // False is a definite answer and ends the search, although the GTK 3 file names a dark theme.
    EXPECT_EQ(ReadGtkPrefersDark(config), false);
    // A GTK 4 file that names nothing leaves it to GTK 3's.
    Write("gtk-4.0", "[Settings]\ngtk-font-name=Cantarell 11\n");
    EXPECT_EQ(ReadGtkPrefersDark(config), true);
}

// Which palette a desktop choice resolves to, with the portal, GTK and TESSEL_THEME each
// saying something: the first that says decides.
TEST_F(GtkSettingsTest, ThePortalComesBeforeGtkAndTesselThemeBeforeBoth) {
    Write("gtk-3.0", "[Settings]\ngtk-application-prefer-dark-theme=true\n");
    // Points the palette lookup at this test's folder in place of the user's own settings. Like
    // the other variables here it is undone at the end of its scope.
    const ScopedEnvironmentVariable configHome("XDG_CONFIG_HOME", config.string());
    const auto resolved = [](ThemeChoice choice = {}) {
        return moxui::render::ResolvePalette(choice).name;
    };
    {
        const ScopedEnvironmentVariable noBus("DBUS_SESSION_BUS_ADDRESS", "");
        EXPECT_EQ(resolved(), "dark") << "GTK's settings when no portal answers";
    }
    {
        // Portal and GTK disagree on purpose, light against dark, so the result shows which of
        // them was asked first.
        const FakePortal portal("light");
        const ScopedEnvironmentVariable bus("DBUS_SESSION_BUS_ADDRESS", portal.Address());
        EXPECT_EQ(resolved(), "light") << "the portal over GTK";
        // Stays set to the end of the block, so the two host choices below win against
        // TESSEL_THEME and the portal together.
        const ScopedEnvironmentVariable theme("TESSEL_THEME", "dark");
        EXPECT_EQ(resolved(), "dark") << "TESSEL_THEME over the portal";
        EXPECT_EQ(resolved({ThemeChoice::Kind::kLight, {}}), "light") << "the host over all";
        EXPECT_EQ(resolved({ThemeChoice::Kind::kColors,
                            {0xFF202020, 0xFFE0E0E0, 0xFF101010, 0xFF2050A0, 0xFF3070D0}}),
                  "host");
    }
    {
        const FakePortal portal("none");
        const ScopedEnvironmentVariable bus("DBUS_SESSION_BUS_ADDRESS", portal.Address());
        EXPECT_EQ(resolved(), "dark") << "no preference on the portal: GTK's";
        // The unknown name falls through to the portal, which has no preference, and from there to
        // GTK's dark.
        const ScopedEnvironmentVariable theme("TESSEL_THEME", "purple");
        EXPECT_EQ(resolved(), "dark") << "an unknown TESSEL_THEME is ignored";
    }
    // Without the settings files GTK has no say either, which leaves the built-in default.
    fs::remove_all(config);
    const ScopedEnvironmentVariable noBus("DBUS_SESSION_BUS_ADDRESS", "");
    EXPECT_EQ(resolved(), "light") << "nobody says: light";
}

}  // namespace
