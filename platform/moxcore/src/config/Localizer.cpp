/*
 * Turns localisation keys that carry a default text into display text, by way of a table filled
 * from a locale file. LoadFile reads the bytes and passes them to LoadText, which parses line by
 * line and replaces the table only at the end. GetString looks up the part before the first '='
 * and falls back on the text after it; LocalizeParenthesized ends in the same lookup. Text without
 * the "$$$/" prefix is not looked up.
 */
#include "moxcore/config/Localizer.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "moxcore/utility/Error.h"
#include "moxcore/utility/UnicodeString.h"
#include "utility/Concat.h"

namespace moxcore::config {

namespace {

constexpr std::string_view kKeyPrefix = "$$$/";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsKey(std::string_view text) {
    return text.substr(0, kKeyPrefix.size()) == kKeyPrefix;
}

// "\n" in a locale file's text stands for a line break; "\\" for one backslash.
std::string UnescapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash before any other character, or at the very end, is kept. Both characters of
        // a pair are consumed, so two backslashes followed by 'n' give one backslash and an 'n',
        // not a line break.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            out.push_back(text[i + 1] == 'n' ? '\n' : '\\');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Cuts the first line off `text` and returns it without its LF or CR LF. The last line needs no
// terminator: without a '\n' everything left is taken and `text` becomes empty, which ends the
// loop in LoadText.
std::string_view NextLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

}  // namespace

Localizer& Localizer::Get() {
    static Localizer instance;
    return instance;
}

// Without an '=' the find gives npos, so the whole text is the key; GetString relies on this to
// tell whether a default follows.
std::string_view Localizer::KeyOf(std::string_view keyWithDefault) {
    return keyWithDefault.substr(0, keyWithDefault.find('='));
}

std::u16string Localizer::GetString(std::string_view keyWithDefault) const {
    if (!IsKey(keyWithDefault)) {
        return utility::UTF8to16(keyWithDefault);
    }
    const std::string_view key = KeyOf(keyWithDefault);
    if (const auto it = table.find(std::string(key)); it != table.end()) {
        return it->second;
    }
    // A key without a default text shows as itself rather than as nothing.
    const bool hasDefault = key.size() < keyWithDefault.size();
    // Only the first '=' separates: "$$$/a/B=x=y" gives "x=y". "$$$/a/B=" has a default, the empty
    // one, and so gives an empty text.
    return utility::UTF8to16(hasDefault ? keyWithDefault.substr(key.size() + 1) : key);
}

std::u16string Localizer::GetString(std::u16string_view keyWithDefault) const {
    return GetString(std::string_view(utility::UTF16to8(keyWithDefault)));
}

std::u16string Localizer::LocalizeParenthesized(const std::u16string& text) const {
    const bool parenthesized = text.size() >= 2 && text.front() == u'(' && text.back() == u')';
    if (!parenthesized) {
        return text;
    }
    const std::u16string_view inner = std::u16string_view(text).substr(1, text.size() - 2);
    if (inner.substr(0, kKeyPrefix.size()) != u"$$$/") {
        return text;
    }
    return GetString(inner);
}

void Localizer::LoadFile(const filesupport::File& file, std::string newLocaleName) {
    std::ifstream in(file.GetFSPath(), std::ios::binary);
    std::ostringstream bytes;
    if (in) {
        // For an empty file this sets the fail bit of `bytes`, not of `in`, so the check below
        // lets it pass and it loads as an empty table.
        bytes << in.rdbuf();
    }
    if (!in || in.bad()) {
        utility::ThrowError(
            utility::Concat({"cannot read locale file '",
                             utility::UTF16to8(utility::DisplayText(file.GetPath())), "'"}));
    }
    LoadText(std::move(bytes).str(), std::move(newLocaleName));
}

void Localizer::LoadText(std::string_view text, std::string newLocaleName) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    // The new table is complete before it replaces the old one, so a bad file changes nothing.
    std::unordered_map<std::string, std::u16string> loaded;
    // Blank and comment lines are counted too, so the number in the error is the line's real place
    // in the text.
    for (int lineNumber = 1; !text.empty(); ++lineNumber) {
        const std::string_view line = NextLine(text);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!IsKey(line) || equals == std::string_view::npos) {
            utility::ThrowError("locale text, line " + std::to_string(lineNumber) +
                                ": expected \"$$$/path/Name=Text\"");
        }
        // A key that occurs twice keeps its last text.
        loaded.insert_or_assign(std::string(line.substr(0, equals)),
                                utility::UTF8to16(UnescapeText(line.substr(equals + 1))));
    }
    table = std::move(loaded);
    localeName = std::move(newLocaleName);
    localeLoaded = true;
}

// With the table empty, GetString falls back on the defaults carried by the keys.
void Localizer::Reset() {
    table.clear();
    localeName = "en_US";
    localeLoaded = false;
}

}  // namespace moxcore::config
