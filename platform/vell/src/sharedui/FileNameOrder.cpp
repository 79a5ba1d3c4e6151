/*
 * Sorts directory entries by name through keys computed once per entry, so that a comparison is a
 * plain byte comparison. Key prepares the name according to the collation in force and has GLib
 * make the key; Keyed stores it beside the entry, and Before and Sort use only what is stored.
 * Keys made under different locales or collation choices must not be mixed in one sort.
 */
#include "vell/sharedui/FileNameOrder.h"

#include <glib.h>

#include <algorithm>
#include <clocale>
#include <memory>

#include "moxcore/utility/UnicodeString.h"

namespace vell::sharedui {

namespace {

// Text allocated by GLib must be released with g_free.
struct GFree {
    void operator()(gchar* text) const { g_free(text); }
};
using GString = std::unique_ptr<gchar, GFree>;

bool IsMark(gunichar c) {
    switch (g_unichar_type(c)) {
        case G_UNICODE_NON_SPACING_MARK:
        case G_UNICODE_SPACING_MARK:
        case G_UNICODE_ENCLOSING_MARK:
            return true;
        default:
            return false;
    }
}

// The name decomposed, without its combining marks, case-folded: "Épisode" gives "episode".
std::string PlainLetters(const std::string& utf8) {
    const GString decomposed(g_utf8_normalize(utf8.c_str(), -1, G_NORMALIZE_NFKD));
    if (!decomposed) {
        return utf8;
    }
    std::string letters;
    for (const gchar* p = decomposed.get(); *p != '\0'; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (!IsMark(c)) {
            letters.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
        }
    }
    const GString folded(g_utf8_casefold(letters.c_str(), -1));
    return folded ? std::string(folded.get()) : letters;
}

std::string Folded(const std::string& utf8) {
    const GString folded(g_utf8_casefold(utf8.c_str(), -1));
    return folded ? std::string(folded.get()) : utf8;
}

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// "C." covers names such as C.UTF-8, which also order by code point.
bool IsPlainCollation(const char* name) {
    if (name == nullptr) {
        return true;
    }
    const std::string_view locale(name);
    return locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

}  // namespace

FileNameOrder FileNameOrder::ForCurrentLocale() {
    // Passing nullptr only asks for the current locale and does not change it.
    return FileNameOrder(IsPlainCollation(std::setlocale(LC_COLLATE, nullptr))
                             ? Collation::kPlain
                             : Collation::kLocale);
}

std::string FileNameOrder::Key(std::u16string_view name) const {
    // GLib's text functions take valid UTF-8 only; the conversion gives nothing else (a file
    // name's stray bytes become U+FFFD).
    const std::string utf8 = moxcore::utility::UTF16to8(name);
    std::string prepared;
    if (IsAscii(utf8)) {
        // Most names: nothing to decompose, and case folds as in ASCII.
        prepared = utf8;
        for (char& c : prepared) {
            c = g_ascii_tolower(c);
        }
    } else {
        // Plain collation would put "É" after "z", so accents are stripped there. Other locales
        // place accented letters themselves and get them unchanged apart from case.
        prepared = collation == Collation::kPlain ? PlainLetters(utf8) : Folded(utf8);
    }
    // GLib's file name keys order digits by their value, so "file2" comes before "file10".
    const GString key(g_utf8_collate_key_for_filename(prepared.c_str(), -1));
    return key ? std::string(key.get()) : prepared;
}

KeyedEntry FileNameOrder::Keyed(moxcore::filesupport::Dir::Entry entry) const {
    // The key must be made before the entry is moved from.
    std::string key = Key(entry.name);
    return {std::move(entry), std::move(key)};
}

bool FileNameOrder::Before(const KeyedEntry& a, const KeyedEntry& b) {
    const int byKey = a.sortKey.compare(b.sortKey);
    // Names that differ only in case, such as "A" and "a", share a key; comparing the names
    // themselves gives them a fixed order.
    return byKey != 0 ? byKey < 0 : a.entry.name < b.entry.name;
}

void FileNameOrder::Sort(std::vector<KeyedEntry>& entries) {
    // Pointers are sorted instead of entries, so each entry is moved only once into its final
    // place. They stay valid because the vector is not touched until the end.
    std::vector<KeyedEntry*> order;
    order.reserve(entries.size());
    for (KeyedEntry& entry : entries) {
        order.push_back(&entry);
    }
    std::sort(order.begin(), order.end(),
              [](const KeyedEntry* a, const KeyedEntry* b) { return Before(*a, *b); });
    std::vector<KeyedEntry> sorted;
    sorted.reserve(entries.size());
    for (KeyedEntry* entry : order) {
        sorted.push_back(std::move(*entry));
    }
    entries = std::move(sorted);
}

}  // namespace vell::sharedui
