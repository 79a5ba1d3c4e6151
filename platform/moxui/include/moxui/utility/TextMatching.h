#pragma once

#include <string>
#include <string_view>

namespace moxui::utility {

// Texts compared as a person searching for a name compares them: letter case and accents do
// not count, so "shot", "SHOT" and "Shöt" are the same word, and "Café" matches "cafe" whether
// the é was typed as one character or as e and a combining accent.
//
// FoldForMatching gives the form both sides are compared in (moxcore::utility::FoldForMatching:
// compatibility decomposition, combining marks dropped, then full case folding: "Straße" folds
// to "strasse"). Folding a long list of names once and comparing the folded forms is cheaper than
// folding at each test.
std::u16string FoldForMatching(std::u16string_view text);

// Whether `text` starts with / contains `query`, both compared folded. An empty query matches
// every text.
bool StartsWithIgnoringCaseAndAccents(std::u16string_view text, std::u16string_view query);
bool ContainsIgnoringCaseAndAccents(std::u16string_view text, std::u16string_view query);

}  // namespace moxui::utility
