#include "moxui/utility/TextMatching.h"

#include <glib.h>

#include <memory>

#include "moxcore/utility/UnicodeString.h"

namespace moxui::utility {

namespace {

struct GFreeDeleter {
    void operator()(gchar* text) const { g_free(text); }
};
using GString = std::unique_ptr<gchar, GFreeDeleter>;

// Drops the combining marks (accents, cedillas, diaereses) of decomposed UTF-8.
std::string WithoutMarks(const gchar* decomposed) {
    std::string kept;
    for (const gchar* p = decomposed; *p != '\0'; p = g_utf8_next_char(p)) {
        if (!g_unichar_ismark(g_utf8_get_char(p))) {
            kept.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
        }
    }
    return kept;
}

}  // namespace

std::u16string FoldForMatching(std::u16string_view text) {
    // UTF16to8 replaces what is ill-formed, so glib always gets valid UTF-8.
    const std::string utf8 = moxcore::utility::UTF16to8(text);
    const GString decomposed(
        g_utf8_normalize(utf8.data(), static_cast<gssize>(utf8.size()), G_NORMALIZE_NFD));
    if (!decomposed) {
        return std::u16string(text);
    }
    const std::string bare = WithoutMarks(decomposed.get());
    const GString folded(g_utf8_casefold(bare.data(), static_cast<gssize>(bare.size())));
    return moxcore::utility::UTF8to16(folded ? folded.get() : bare.c_str());
}

bool StartsWithIgnoringCaseAndAccents(std::u16string_view text, std::u16string_view query) {
    return FoldForMatching(text).starts_with(FoldForMatching(query));
}

bool ContainsIgnoringCaseAndAccents(std::u16string_view text, std::u16string_view query) {
    return FoldForMatching(text).find(FoldForMatching(query)) != std::u16string::npos;
}

}  // namespace moxui::utility
