#include "moxcore/utility/TextFolding.h"

#include <glib.h>

#include <array>
#include <memory>

#include "CodeUnits.h"

namespace moxcore::utility {

namespace {

struct GFreeDeleter {
    void operator()(gchar* text) const { g_free(text); }
};
using GlibText = std::unique_ptr<gchar, GFreeDeleter>;

constexpr char32_t kReplacement = 0xFFFD;

// The code point at `at`, and how many units it takes; a lone surrogate reads as U+FFFD.
char32_t ReadCodePoint(std::u16string_view text, std::size_t at, std::size_t& units) {
    const char16_t first = text[at];
    units = 1;
    if (first < 0xD800 || first > 0xDFFF) {
        return first;
    }
    if (first <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
        text[at + 1] <= 0xDFFF) {
        units = 2;
        return 0x10000 + ((char32_t{first} - 0xD800) << 10) + (char32_t{text[at + 1]} - 0xDC00);
    }
    return kReplacement;
}

// Full case folding of one character that is not ASCII; it may give several.
void AppendCaseFolded(std::u16string& out, char32_t codePoint) {
    std::array<gchar, 8> utf8{};
    const gint length = g_unichar_to_utf8(static_cast<gunichar>(codePoint), utf8.data());
    const GlibText folded(g_utf8_casefold(utf8.data(), length));
    if (!folded) {
        AppendUTF16(out, codePoint);
        return;
    }
    for (const gchar* p = folded.get(); *p != '\0'; p = g_utf8_next_char(p)) {
        AppendUTF16(out, g_utf8_get_char(p));
    }
}

// Appends the folded form of one character.
void AppendFolded(std::u16string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        // The common case, and what the general path gives for it.
        out.push_back(static_cast<char16_t>(codePoint >= 'A' && codePoint <= 'Z' ? codePoint + 32
                                                                                 : codePoint));
        return;
    }
    // No character decomposes into more than 18 under NFKD.
    std::array<gunichar, G_UNICHAR_MAX_DECOMPOSITION_LENGTH> decomposed{};
    const gsize parts = g_unichar_fully_decompose(static_cast<gunichar>(codePoint), TRUE,
                                                  decomposed.data(), decomposed.size());
    for (gsize i = 0; i < parts; ++i) {
        const gunichar part = decomposed[i];
        if (g_unichar_ismark(part)) {
            continue;
        }
        if (part < 0x80) {
            AppendFolded(out, part);
        } else {
            AppendCaseFolded(out, part);
        }
    }
}

}  // namespace

std::u16string FoldForMatching(std::u16string_view text) {
    std::u16string folded;
    folded.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t units = 1;
        AppendFolded(folded, ReadCodePoint(text, at, units));
        at += units;
    }
    return folded;
}

FoldedText FoldTracingOrigins(std::u16string_view text) {
    FoldedText result;
    result.text.reserve(text.size());
    result.origins.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t units = 1;
        AppendFolded(result.text, ReadCodePoint(text, at, units));
        result.origins.resize(result.text.size(), static_cast<std::uint32_t>(at));
        at += units;
    }
    return result;
}

std::vector<TextRange> FindFoldedMatches(std::u16string_view text,
                                         std::u16string_view foldedQuery) {
    std::vector<TextRange> ranges;
    if (foldedQuery.empty()) {
        return ranges;
    }
    const FoldedText folded = FoldTracingOrigins(text);
    for (std::size_t found = folded.text.find(foldedQuery); found != std::u16string::npos;
         found = folded.text.find(foldedQuery, found + foldedQuery.size())) {
        const std::size_t last = found + foldedQuery.size() - 1;
        const std::size_t start = folded.origins[found];
        // The range ends where the character after the last matched one begins: the marks of
        // the last one stay inside, and so does the rest of a character that folded to several
        // units ("ß" as "ss").
        std::size_t end = text.size();
        for (std::size_t next = last + 1; next < folded.text.size(); ++next) {
            if (folded.origins[next] != folded.origins[last]) {
                end = folded.origins[next];
                break;
            }
        }
        if (!ranges.empty() && start < ranges.back().start + ranges.back().length) {
            continue;  // inside the previous match's last character
        }
        ranges.push_back({start, end - start});
    }
    return ranges;
}

}  // namespace moxcore::utility
