#pragma once

#include <optional>
#include <string_view>

#include "moxui/render/Palette.h"

namespace moxui::render {

// Which palette windows get: the desktop's (the default), light or dark whatever the desktop
// says, or one built round a host's colours.
struct ThemeChoice {
    enum class Kind { kDesktop, kLight, kDark, kColors };
    Kind kind = Kind::kDesktop;
    PaletteColors colors;  // for kColors
};

// The environment variable that names "light" or "dark" for a desktop choice; anything else in
// it is ignored with a warning.
inline constexpr const char* kThemeEnvironmentVariable = "TESSEL_THEME";

// "light" or "dark"; nothing for any other text.
std::optional<ThemeChoice::Kind> ParseThemeName(std::string_view name);

// The palette for `choice`. For a desktop choice TESSEL_THEME wins, then the desktop's
// preference (DesktopPrefersDark, which may wait a moment for the settings portal).
Palette ResolvePalette(const ThemeChoice& choice);

// The process's choice, which the host sets once (or for one call, putting the previous one
// back after it); a desktop choice until then. Call on the UI thread.
void SetProcessTheme(const ThemeChoice& choice);
ThemeChoice GetProcessTheme();
// ResolvePalette(GetProcessTheme()).
Palette ResolveProcessPalette();

}  // namespace moxui::render
