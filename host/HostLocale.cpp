/*
 * Finds a locale's text file by name and loads it into the shared localizer. LoadLocale checks the
 * name before making a file name of it, then tries LocaleFolders in order and stops at the first
 * match.
 */
#include "HostLocale.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "HostOptions.h"
#include "moxcore/config/Localizer.h"

namespace tesselhost {

namespace {

// A locale name is letters, digits and underscores only, so it cannot lead outside the folder.
bool IsLocaleName(const std::string& name) {
    // The unsigned char parameter matters: isalnum is undefined for the negative values that
    // non-ASCII bytes can have as plain char. The empty name is tested separately because all_of
    // accepts it.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_';
    });
}

std::vector<std::filesystem::path> LocaleFolders() {
    std::vector<std::filesystem::path> folders;
    if (const char* dir = std::getenv("TESSEL_LOCALE_DIR"); dir && *dir) {
        folders.emplace_back(dir);
    }
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // Two levels up from the executable: /opt/x/bin/tessel-host leads to
        // /opt/x/share/tesselui/locales.
        folders.push_back(exe.parent_path().parent_path() / "share" / "tesselui" / "locales");
    }
    folders.emplace_back(TESSEL_HOST_LOCALE_DIR);
    return folders;
}

}  // namespace

void LoadLocale(const std::string& name) {
    if (!IsLocaleName(name)) {
        throw UsageError("--locale needs a locale name such as en_US, not '" + name + "'");
    }
    for (const auto& folder : LocaleFolders()) {
        const auto file = folder / (name + ".txt");
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) {
            moxcore::config::Localizer::Get().LoadFile(moxcore::filesupport::File(file), name);
            return;
        }
    }
    throw UsageError("no locale named '" + name + "'");
}

}  // namespace tesselhost
