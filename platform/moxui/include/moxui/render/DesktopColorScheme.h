#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace moxui::render {

// What the desktop prefers, as the freedesktop appearance setting says it.
enum class ColorScheme { kNoPreference, kDark, kLight };

// The freedesktop appearance setting "color-scheme" read from the settings portal
// (org.freedesktop.portal.Settings ReadOne, or Read where the portal is older) on the bus at
// `busAddress`. Nothing when there is no bus, no portal, no such setting or no answer within
// `timeout`: connecting and asking together never take longer.
std::optional<ColorScheme> ReadPortalColorScheme(const std::string& busAddress,
                                                 std::chrono::milliseconds timeout);

// GTK's settings files under `configHome` (gtk-4.0, then gtk-3.0, settings.ini): dark when
// gtk-application-prefer-dark-theme is set or gtk-theme-name ends in "-dark" (or ":dark"),
// light when a file names a theme without either. Nothing when no file says.
std::optional<bool> ReadGtkPrefersDark(const std::filesystem::path& configHome);

// Whether the session's desktop prefers dark: the portal on DBUS_SESSION_BUS_ADDRESS (a short
// wait at most), else GTK's settings under XDG_CONFIG_HOME (or ~/.config), else not.
bool DesktopPrefersDark();

}  // namespace moxui::render
