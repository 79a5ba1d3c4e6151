#pragma once

#include <string>

namespace tesselhost {

// Loads the locale NAME (en_US, fr_FR, ...) from the first folder that has NAME.txt: the
// TESSEL_LOCALE_DIR environment variable, the installed share/tesselui/locales beside the
// executable, then the source tree. Throws UsageError for a locale that is not found or a name
// that is not a plain locale name.
void LoadLocale(const std::string& name);

}  // namespace tesselhost
