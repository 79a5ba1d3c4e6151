// The host's choice of look through the public API: for the process (SetTheme), for one call
// (ScopedTheme), or its own colours; what the dialog an entry point opens is painted with.
#include <gtest/gtest.h>

#include <string>

#include "InteractiveFixture.h"
#include "support/ScopedEnvironmentVariable.h"
#include "tesselui/InteractiveImport.h"
#include "tesselui/Theme.h"

namespace tesselui::testing {
namespace {

// The dialogs here are cancelled: nothing is imported.
class NoImport : public TesselImportFunc {
public:
    void Import(tessel::Server&, moxcore::filesupport::File&, SourceSelection&) override {
        ADD_FAILURE() << "nothing was to be imported";
    }
};

class ThemeTest : public InteractiveTest {
protected:
    // Nobody else says: no TESSEL_THEME, no portal, no GTK settings in the test's config.
    testsupport::ScopedEnvironmentVariable noEnvironment{"TESSEL_THEME", ""};
    testsupport::ScopedEnvironmentVariable noBus{"DBUS_SESSION_BUS_ADDRESS", ""};

    // The name of the palette the next import dialog is painted with.
    std::string OpenedWith() {
        std::string name;
        WhenShown([&](DialogPerson& p) {
            name = p.dialog.UI_GetPalette().name;
            p.Cancel();
        });
        NoImport func;
        ImportTesselSource(servers, hostWindow.get(), func, &settings);
        return name;
    }
};

TEST_F(ThemeTest, TheProcessThemeHoldsUntilChangedAndAScopedThemeForItsCallsOnly) {
    EXPECT_EQ(OpenedWith(), "light") << "the desktop says nothing";
    SetTheme(Theme::Dark());
    EXPECT_EQ(OpenedWith(), "dark");
    EXPECT_EQ(OpenedWith(), "dark") << "for every dialog after";
    {
        const ScopedTheme one(
            Theme::FromColors({0x252526, 0xD4D4D4, 0x1E1E1E, 0x264F78, 0x0E639C}));
        EXPECT_EQ(OpenedWith(), "host");
        EXPECT_EQ(CurrentThemeName(), "host");
        {
            const ScopedTheme inner(Theme::Light());
            EXPECT_EQ(OpenedWith(), "light");
        }
        EXPECT_EQ(GetTheme().kind, Theme::Kind::kColors) << "the inner scope put it back";
        EXPECT_EQ(GetTheme().colors.window, 0x252526u) << "colours kept without an alpha byte";
    }
    EXPECT_EQ(OpenedWith(), "dark") << "the scope put the process's theme back";
    SetTheme(Theme::Desktop());
    const testsupport::ScopedEnvironmentVariable dark("TESSEL_THEME", "dark");
    EXPECT_EQ(CurrentThemeName(), "dark");
    EXPECT_EQ(OpenedWith(), "dark") << "following the desktop again, as TESSEL_THEME says";
}

// A host's colours as given, where they read well; its window colour is what the dialog's
// background is.
TEST_F(ThemeTest, AHostsColoursPaintTheDialog) {
    const ScopedTheme mine(Theme::FromColors({0x353535, 0xEEEEEC, 0x2D2D2D, 0x15539E, 0x3584E4}));
    moxui::render::Palette palette;
    WhenShown([&](DialogPerson& p) {
        palette = p.dialog.UI_GetPalette();
        p.Cancel();
    });
    NoImport func;
    ImportTesselSource(servers, hostWindow.get(), func, &settings);
    EXPECT_TRUE(palette.dark);
    EXPECT_EQ(palette.windowBackground, 0xFF353535u);
    EXPECT_EQ(palette.text, 0xFFEEEEECu);
    EXPECT_EQ(palette.viewBackground, 0xFF2D2D2Du);
    EXPECT_EQ(palette.selection, 0xFF15539Eu);
    EXPECT_EQ(palette.accent, 0xFF3584E4u);
}

}  // namespace
}  // namespace tesselui::testing
