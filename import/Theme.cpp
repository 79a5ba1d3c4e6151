/*
 * Translates between the host's Theme and the toolkit's ThemeChoice, whose colours carry a top
 * alpha byte. The toolkit's process-wide choice is the only stored state: SetTheme writes it,
 * GetTheme converts it back, and ScopedTheme saves and restores through those two.
 */
#include "tesselui/Theme.h"

#include "moxui/render/ThemeChoice.h"

namespace tesselui {

namespace {

using moxui::render::ThemeChoice;

ThemeChoice ToChoice(const Theme& theme) {
    ThemeChoice choice;
    switch (theme.kind) {
        case Theme::Kind::kDesktop:
            choice.kind = ThemeChoice::Kind::kDesktop;
            break;
        case Theme::Kind::kLight:
            choice.kind = ThemeChoice::Kind::kLight;
            break;
        case Theme::Kind::kDark:
            choice.kind = ThemeChoice::Kind::kDark;
            break;
        case Theme::Kind::kColors:
            choice.kind = ThemeChoice::Kind::kColors;
            break;
    }
    constexpr std::uint32_t kOpaque = 0xFF000000;
    // The top byte is forced on whatever the host passed, so 0x12336699 becomes 0xFF336699.
    choice.colors = {theme.colors.window | kOpaque, theme.colors.text | kOpaque,
                     theme.colors.list | kOpaque, theme.colors.selection | kOpaque,
                     theme.colors.accent | kOpaque};
    return choice;
}

Theme FromChoice(const ThemeChoice& choice) {
    Theme theme;
    switch (choice.kind) {
        case ThemeChoice::Kind::kDesktop:
            theme.kind = Theme::Kind::kDesktop;
            break;
        case ThemeChoice::Kind::kLight:
            theme.kind = Theme::Kind::kLight;
            break;
        case ThemeChoice::Kind::kDark:
            theme.kind = Theme::Kind::kDark;
            break;
        case ThemeChoice::Kind::kColors:
            theme.kind = Theme::Kind::kColors;
            break;
    }
    constexpr std::uint32_t kRgb = 0x00FFFFFF;
    // Strips the alpha that ToChoice added, so 0xFF336699 reads back as 0x00336699, not as the
    // 0x12336699 first given. The toolkit's base is the host's list.
    theme.colors = {choice.colors.window & kRgb, choice.colors.text & kRgb,
                    choice.colors.base & kRgb, choice.colors.selection & kRgb,
                    choice.colors.accent & kRgb};
    return theme;
}

}  // namespace

void SetTheme(const Theme& theme) {
    moxui::render::SetProcessTheme(ToChoice(theme));
}

Theme GetTheme() {
    return FromChoice(moxui::render::GetProcessTheme());
}

// The old theme is read before SetTheme overwrites it. Nested scopes must end in reverse order, or
// the last one to go puts back an inner theme.
ScopedTheme::ScopedTheme(const Theme& theme) : previous(GetTheme()) {
    SetTheme(theme);
}

ScopedTheme::~ScopedTheme() {
    SetTheme(previous);
}

std::string CurrentThemeName() {
    return moxui::render::ResolveProcessPalette().name;
}

}  // namespace tesselui
