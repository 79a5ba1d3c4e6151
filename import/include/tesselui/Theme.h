#pragma once

/// \file
/// The look of the library's dialogs and alerts: the desktop's light or dark preference (the
/// default), light or dark whatever the desktop says, or the host's own colours.

#include <cstdint>
#include <string>

#include "tesselui/Export.h"

namespace tesselui {

/// A host's own colours, each 0xRRGGBB (a top byte is ignored: the dialogs are opaque). The
/// library derives every other colour from them, and keeps text readable (4.5:1 against the
/// window, the lists and the buttons) and the focus ring visible (3:1) where the colours given
/// would not.
struct ThemeColors {
    std::uint32_t window = 0;     ///< the dialog's background, behind labels and buttons
    std::uint32_t text = 0;       ///< text on the window and in lists
    std::uint32_t list = 0;       ///< lists, trees and text fields
    std::uint32_t selection = 0;  ///< selected rows
    std::uint32_t accent = 0;     ///< the default button, menu highlights, the focus ring
};

/// Which look the dialogs take.
struct Theme {
    /// Where the colours come from.
    enum class Kind {
        /// The desktop's: TESSEL_THEME=light|dark when set, else the freedesktop appearance
        /// setting (through the settings portal, a short wait at most), else GTK's settings
        /// (gtk-application-prefer-dark-theme, a theme name ending in -dark), else light.
        kDesktop,
        kLight,   ///< the light look, whatever the desktop says
        kDark,    ///< the dark look, whatever the desktop says
        kColors,  ///< built round `colors`
    };
    Kind kind = Kind::kDesktop;  ///< where the colours come from
    ThemeColors colors;          ///< the host's colours, for Kind::kColors

    /// Follow the desktop (the default).
    static Theme Desktop() { return {}; }
    /// The light look.
    static Theme Light() { return {Kind::kLight, {}}; }
    /// The dark look.
    static Theme Dark() { return {Kind::kDark, {}}; }
    /// The look built round the host's colours.
    static Theme FromColors(const ThemeColors& colors) { return {Kind::kColors, colors}; }
};

/// Sets the look of every dialog and alert opened after the call, for the process. Call on the
/// UI thread; the desktop's look until a host calls it.
TESSELUI_API void SetTheme(const Theme& theme);
/// The look SetTheme set last (Theme::Desktop() until then).
TESSELUI_API Theme GetTheme();

/// The look for the calls made while the object lives: `ScopedTheme dark(Theme::Dark());`
/// before one ImportTesselSource gives that one dialog the dark look. The theme set before is
/// put back when it goes.
class TESSELUI_API ScopedTheme {
public:
    /// Sets `theme` until the object goes.
    explicit ScopedTheme(const Theme& theme);
    /// Puts back the theme set before.
    ~ScopedTheme();
    ScopedTheme(const ScopedTheme&) = delete;
    ScopedTheme& operator=(const ScopedTheme&) = delete;

private:
    Theme previous;
};

/// What the next dialog would look like: "light", "dark", or "host" for a host's colours. For
/// the desktop's look this reads the desktop's setting now.
TESSELUI_API std::string CurrentThemeName();

}  // namespace tesselui
