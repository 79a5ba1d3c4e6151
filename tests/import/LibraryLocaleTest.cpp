// The library finds its locale files beside its own installed file and follows the host's
// locale unless the host chose one.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ClipTestSupport.h"
#include "moxcore/config/Localizer.h"
#include "tesselui/ClipDataImport.h"
#include "tesselui/LibraryLocale.h"

namespace tesselui::testing {
namespace {

namespace fs = std::filesystem;

// Sets (or, with nullopt, removes) one environment variable for a test's lifetime.
class ScopedEnv {
public:
    // Only the pointer is kept, so the name must outlive the guard; the tests here pass string
    // literals.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name(name) {
        // The old value is copied into a string before Apply runs, because setenv may invalidate
        // the pointer getenv returned.
        if (const char* before = std::getenv(name)) {
            previous = before;
        }
        Apply(value);
    }
    // Guards on one variable must unwind in reverse order. A test's local LANG guard goes first
    // and removes LANG again, then the fixture's own guard brings back the value from before the
    // test.
    ~ScopedEnv() { Apply(previous); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        // An empty string still sets the variable; only nullopt removes it, so a variable that was
        // unset before comes back as unset rather than empty.
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    const char* name;
    std::optional<std::string> previous;
};

// The members are built before the constructor body, so the temporary folder exists and the three
// variables are gone by the time the files are written. The destructor body runs before the
// members go, so the library drops the folder before it is removed.
class LibraryLocaleTest : public ::testing::Test {
protected:
    LibraryLocaleTest() {
        // Each stream is a temporary that closes at the end of its statement, so the texts are on
        // disk before a test loads them.
        std::ofstream(dir / "fr_FR.txt") << "$$$/tesselui/errutil/ErrTitle=Erreur Tessel\n"
                                            "$$$/tesselui/errutil/ErrNoParams=Une erreur.\n";
        std::ofstream(dir / "de_DE.txt") << "$$$/tesselui/errutil/ErrTitle=Tessel-Fehler\n";
        std::ofstream(dir / "xx_XX.txt") << "not a locale line\n";
        SetLocaleFolder(dir.Path());
    }
    ~LibraryLocaleTest() override { SetLocaleFolder({}); }

    // The title of the alert a clip import of a missing project shows, stderr swallowed.
    std::u16string AlertTitleOfAFailingImport() {
        // The server list is empty and the project file does not exist, so the import has to fail
        // and raise an alert.
        ServerList servers;
        RecordingImportFunc recorder;
        ::testing::internal::CaptureStderr();
        ParseAndImportTesselClipData(
            servers,
            ClipDocument({{dir / "missing.kinemoproj", "a1000000-0000-4000-8000-000000000002"}}),
            recorder);
        ::testing::internal::GetCapturedStderr();
        const auto alerts = TakeAlerts();
        // The placeholder makes a missing alert show up as a readable mismatch instead of calling
        // front() on an empty list.
        return alerts.empty() ? u"(no alert)" : alerts.front().title;
    }

    TempDir dir;
    ScopedEnv lcAll{"LC_ALL", std::nullopt};
    ScopedEnv lcMessages{"LC_MESSAGES", std::nullopt};
    ScopedEnv lang{"LANG", std::nullopt};
};

TEST(LibraryLocaleFolder, IsTheInstalledShareFolderBesideTheLibrarysOwnFile) {
    SetLocaleFolder({});
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&GetLocaleFolder), &info), 0);
    // Symbolic links are resolved first, then ".." is folded as text: a library in /opt/x/lib
    // gives /opt/x/share/tesselui/locales.
    const fs::path libraryFolder = fs::canonical(info.dli_fname).parent_path();
    EXPECT_EQ(GetLocaleFolder(),
              (libraryFolder / ".." / "share" / "tesselui" / "locales").lexically_normal());
}

TEST_F(LibraryLocaleTest, AHostFolderReplacesTheInstalledOneUntilCleared) {
    EXPECT_EQ(GetLocaleFolder(), dir.Path());
    SetLocaleFolder({});
    EXPECT_NE(GetLocaleFolder(), dir.Path());
}

TEST_F(LibraryLocaleTest, UseLocaleFindsTheFileByNameThenByLanguage) {
    // "fr_CA.UTF-8@euro" has no file of its own and falls back to fr_FR by language. "fr/../fr_FR"
    // would fold to a file that exists, yet a name with a path in it has to be refused.
    struct Case {
        std::string name;
        bool found;
        std::string loaded;  // the locale in use afterwards
    };
    const std::vector<Case> cases = {
        {"fr_FR", true, "fr_FR"},
        {"fr_FR.UTF-8", true, "fr_FR"},
        {"fr_CA.UTF-8@euro", true, "fr_FR"},
        {"fr", true, "fr_FR"},
        {"de_DE", true, "de_DE"},
        {"it_IT", false, "en_US"},
        {"xx_XX", false, "en_US"},  // malformed: the texts stay
        {"../fr_FR", false, "en_US"},
        {"fr/../fr_FR", false, "en_US"},
        {"", false, "en_US"},
    };
    for (const Case& c : cases) {
        // Without the reset, "it_IT" would be judged against the de_DE texts left by the round
        // before it, not against en_US.
        moxcore::config::Localizer::Get().Reset();
        EXPECT_EQ(UseLocale(c.name), c.found) << c.name;
        EXPECT_EQ(moxcore::config::Localizer::Get().GetLocaleName(), c.loaded) << c.name;
    }
}

// Each guard adds a stronger variable while the weaker ones stay set, so each step shows
// precedence: LC_ALL over LC_MESSAGES over LANG, and "C" when none is set.
TEST_F(LibraryLocaleTest, TheHostLocaleNameFollowsThePosixOrder) {
    EXPECT_EQ(GetHostLocaleName(), "C");
    ScopedEnv langSet("LANG", "de_DE.UTF-8");
    EXPECT_EQ(GetHostLocaleName(), "de_DE.UTF-8");
    ScopedEnv messagesSet("LC_MESSAGES", "fr_FR.UTF-8");
    EXPECT_EQ(GetHostLocaleName(), "fr_FR.UTF-8");
    ScopedEnv allSet("LC_ALL", "it_IT.UTF-8");
    EXPECT_EQ(GetHostLocaleName(), "it_IT.UTF-8");
}

TEST_F(LibraryLocaleTest, EntryPointsFollowTheHostLocale) {
    struct Case {
        std::optional<std::string> lang;
        std::u16string title;
    };
    const std::vector<Case> cases = {
        {std::nullopt, u"Tessel Error"},   {"C", u"Tessel Error"},
        {"fr_FR.UTF-8", u"Erreur Tessel"}, {"de_AT", u"Tessel-Fehler"},
        {"it_IT.UTF-8", u"Tessel Error"},
    };
    for (const Case& c : cases) {
        // The reset removes the locale the previous round loaded, which would otherwise count as
        // chosen and keep LANG from being followed.
        moxcore::config::Localizer::Get().Reset();
        ScopedEnv langSet("LANG", c.lang);
        EXPECT_EQ(AlertTitleOfAFailingImport(), c.title) << c.lang.value_or("(unset)");
    }
}

TEST_F(LibraryLocaleTest, ALocaleTheHostLoadedIsKept) {
    ScopedEnv langSet("LANG", "fr_FR.UTF-8");
    // LANG asks for French while German is already loaded, so a German title proves that the entry
    // point left the loaded locale alone.
    ASSERT_TRUE(UseLocale("de_DE"));
    EXPECT_EQ(AlertTitleOfAFailingImport(), u"Tessel-Fehler");
    // Loading en_US explicitly is a choice too: the title must be English, not the French one LANG
    // asks for.
    moxcore::config::Localizer::Get().LoadText("", "en_US");
    EXPECT_EQ(AlertTitleOfAFailingImport(), u"Tessel Error");
}

}  // namespace
}  // namespace tesselui::testing
