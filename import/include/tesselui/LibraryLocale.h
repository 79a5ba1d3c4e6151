#pragma once

#include <filesystem>
#include <string>

#include "tesselui/Export.h"

namespace tesselui {

// The library's user-visible texts come from locale files NAME.txt (en_US.txt, fr_FR.txt) in
// its locale folder. By default that is the installed share/tesselui/locales, found from the
// library's own file, so an installed library finds it wherever its prefix was put.
//
// Unless the host loads a locale itself (UseLocale, or moxcore's Localizer directly), each
// entry point follows the host's locale: the one the host set with setlocale (LC_MESSAGES),
// else the LC_ALL, LC_MESSAGES and LANG environment variables, in that order. "fr_CA.UTF-8"
// looks for fr_CA.txt, then any fr_*.txt; "C", "POSIX" or no file keeps the built-in English
// texts. Call these on the host's UI thread.

/// The folder locale files are read from: the host's (SetLocaleFolder) or the installed one.
TESSELUI_API std::filesystem::path GetLocaleFolder();

/// Points the library at the host's own folder of locale files; an empty path goes back to the
/// installed folder.
TESSELUI_API void SetLocaleFolder(const std::filesystem::path& folder);

/// Loads the locale `name` ("fr_FR", "de_DE.UTF-8", "fr") from the locale folder, with the same
/// fallbacks as above. False, with the texts unchanged, when there is no file for it or it
/// cannot be read; a name with anything but letters, digits, '_', '.', '-' and '@' finds none.
TESSELUI_API bool UseLocale(const std::string& name);

/// The host's locale name as described above ("fr_FR.UTF-8", "C"), without loading anything.
TESSELUI_API std::string GetHostLocaleName();

}  // namespace tesselui
