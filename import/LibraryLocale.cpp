/*
 * Finds the text file for a locale and loads it into the Localizer. FollowHostLocale takes the
 * name from GetHostLocaleName and passes it to UseLocale, which checks it, looks for a file in
 * GetLocaleFolder and loads what it finds. A host may call UseLocale itself, or point the search
 * elsewhere with SetLocaleFolder, which affects later loads only.
 */
#include "tesselui/LibraryLocale.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <exception>
#include <optional>
#include <system_error>
#include <vector>

#include "import/FollowHostLocale.h"
#include "moxcore/config/Localizer.h"
#include "moxcore/filesupport/File.h"

#ifndef TESSELUI_LOCALES_FROM_LIBDIR
#define TESSELUI_LOCALES_FROM_LIBDIR "../share/tesselui/locales"
#endif

namespace tesselui {

namespace {

namespace fs = std::filesystem;

// The host's folder, when it chose one; the installed folder otherwise. UI thread only.
std::optional<fs::path> hostLocaleFolder;

// The folder of the loaded libtesselui file, as the dynamic loader found it.
fs::path LibraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&GetLocaleFolder), &info) == 0 ||
        info.dli_fname == nullptr) {
        return {};
    }
    std::error_code error;
    // Symbolic links are resolved so that the relative locale path starts from where the library
    // file really lies; if that fails, the loader's own path has to do.
    const fs::path file = fs::canonical(info.dli_fname, error);
    return error ? fs::path(info.dli_fname).parent_path() : file.parent_path();
}

// A slash is refused, so a name cannot lead out of the locale folder. The hyphen is let through
// for encodings such as UTF-8. The parameter is unsigned because isalnum is undefined for negative
// values.
bool IsSafeLocaleName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '.' || c == '-' || c == '@';
    });
}

// "fr_FR.UTF-8@euro" names the file fr_FR.txt.
std::string BaseName(const std::string& name) {
    return name.substr(0, name.find_first_of(".@"));
}

// The file for `name`: NAME.txt, else the first LANGUAGE_*.txt in name order.
std::optional<fs::path> FindLocaleFile(const fs::path& folder, const std::string& name) {
    const std::string base = BaseName(name);
    std::error_code error;
    // The encoding has been cut off by now, so en_US.UTF-8 passes, while fr-FR still has its
    // hyphen and finds nothing. A name such as .. has an empty base and ends here too.
    if (base.empty() || base.find('-') != std::string::npos) {
        return std::nullopt;
    }
    if (fs::is_regular_file(folder / (base + ".txt"), error)) {
        return folder / (base + ".txt");
    }
    // With no fr_CA.txt, the name fr_CA looks for files starting with fr_, and so does plain fr.
    // The underscore keeps out longer language codes that merely begin with the same letters.
    const std::string language = base.substr(0, base.find('_')) + "_";
    std::vector<fs::path> candidates;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string file = it->path().filename().string();
        if (file.starts_with(language) && it->path().extension() == ".txt" &&
            it->is_regular_file(error)) {
            candidates.push_back(it->path());
        }
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    // Directory order is unspecified; taking the smallest path makes the choice repeatable,
    // fr_BE.txt before fr_FR.txt.
    return *std::min_element(candidates.begin(), candidates.end());
}

bool IsNeutralLocale(const std::string& name) {
    return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

}  // namespace

fs::path GetLocaleFolder() {
    if (hostLocaleFolder) {
        return *hostLocaleFolder;
    }
    const fs::path libraryFolder = LibraryFolder();
    if (libraryFolder.empty()) {
        return {};
    }
    // With the default setting, a library in /usr/lib gives /usr/share/tesselui/locales.
    return (libraryFolder / TESSELUI_LOCALES_FROM_LIBDIR).lexically_normal();
}

void SetLocaleFolder(const fs::path& folder) {
    if (folder.empty()) {
        hostLocaleFolder.reset();
    } else {
        hostLocaleFolder = folder;
    }
}

bool UseLocale(const std::string& name) {
    if (!IsSafeLocaleName(name)) {
        return false;
    }
    const std::optional<fs::path> file = FindLocaleFile(GetLocaleFolder(), name);
    if (!file) {
        return false;
    }
    try {
        // The locale is loaded under the file's name, not the requested one: fr_CA served by
        // fr_BE.txt is passed on as fr_BE.
        moxcore::config::Localizer::Get().LoadFile(moxcore::filesupport::File(*file),
                                                   file->stem().string());
        return true;
    } catch (const std::exception&) {
        // An unreadable or malformed file leaves the texts as they were.
        return false;
    }
}

std::string GetHostLocaleName() {
    // A null argument only queries. A program that never called setlocale is in the C locale, so
    // the environment decides instead.
    if (const char* chosen = std::setlocale(LC_MESSAGES, nullptr);
        chosen != nullptr && !IsNeutralLocale(chosen)) {
        return chosen;
    }
    // The first variable that is not empty wins, even with a neutral value: LC_ALL=C hides
    // LANG=fr_FR.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "C";
}

void FollowHostLocale() {
    if (moxcore::config::Localizer::Get().IsLocaleLoaded()) {
        return;
    }
    const std::string name = GetHostLocaleName();
    if (!IsNeutralLocale(name)) {
        // The result is ignored: when nothing could be loaded, the next entry point simply tries
        // again.
        UseLocale(name);
    }
}

}  // namespace tesselui
