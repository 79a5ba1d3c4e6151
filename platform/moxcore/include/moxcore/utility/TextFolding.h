#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace moxcore::utility {

// Texts compared as a person searching for a name compares them: letter case and accents do not
// count, so "uber", "UBER" and "Über" are the same word, and "Café" matches "cafe" whether the é
// was typed as one character or as e and a combining accent.
//
// The folded form: each character's compatibility decomposition (NFKD), its combining marks
// dropped, then full case folding ("Straße" folds to "strasse", "ﬁ" to "fi"). Folding works one
// character at a time, so a folded text is the concatenation of its characters' folded forms and
// every unit of it can be traced back to the character it came from. An unpaired surrogate folds
// to U+FFFD.
std::u16string FoldForMatching(std::u16string_view text);

// A folded text and, for each of its units, the index in the original text of the first unit
// of the character it came from.
struct FoldedText {
    std::u16string text;
    std::vector<std::uint32_t> origins;
};
FoldedText FoldTracingOrigins(std::u16string_view text);

// A run of units of an original text.
struct TextRange {
    std::size_t start = 0;
    std::size_t length = 0;

    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Where `foldedQuery` (already folded) occurs in `text`, as ranges of the original text's units,
// left to right and not overlapping. A range covers whole characters, with the marks that
// follow its last one. An empty query occurs nowhere.
std::vector<TextRange> FindFoldedMatches(std::u16string_view text, std::u16string_view foldedQuery);

}  // namespace moxcore::utility
