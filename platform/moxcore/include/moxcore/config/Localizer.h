#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "moxcore/filesupport/File.h"

namespace moxcore::config {

// Turns localisation keys into display text. A key is written "$$$/path/Name=Default text";
// the part before '=' looks the text up in the loaded locale table, and the default text after
// '=' is used when the table has no entry (or no table is loaded). A text without the "$$$/"
// prefix is not a key and comes back unchanged.
//
// Locale file format: UTF-8 lines "$$$/path/Name=Text"; blank lines and lines starting with '#'
// are skipped; "\n" in a text stands for a line break.
class Localizer {
public:
    // The process's one localiser, made on first use.
    static Localizer& Get();

    std::u16string GetString(std::string_view keyWithDefault) const;
    std::u16string GetString(std::u16string_view keyWithDefault) const;

    // A text in parentheses, "(" key ")", is localised; any other text is returned unchanged.
    std::u16string LocalizeParenthesized(const std::u16string& text) const;

    // Replaces the table. Throws Error when the file cannot be read.
    void LoadFile(const filesupport::File& file, std::string localeName);
    void LoadText(std::string_view text, std::string localeName);
    void Reset();  // back to default texts
    const std::string& GetLocaleName() const { return localeName; }
    // True once a locale was loaded (LoadFile, LoadText) and not Reset since: someone chose the
    // texts, so nobody else should replace them with a default choice.
    bool IsLocaleLoaded() const { return localeLoaded; }

    // The key part of "$$$/path/Name=Default": "$$$/path/Name".
    static std::string_view KeyOf(std::string_view keyWithDefault);

private:
    std::unordered_map<std::string, std::u16string> table;
    std::string localeName = "en_US";
    bool localeLoaded = false;
};

}  // namespace moxcore::config
