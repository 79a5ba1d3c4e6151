#include "moxui/utility/TextMatching.h"

#include "moxcore/utility/TextFolding.h"

namespace moxui::utility {

std::u16string FoldForMatching(std::u16string_view text) {
    // One folding for the whole suite: what type-ahead finds, a search finds too.
    return moxcore::utility::FoldForMatching(text);
}

bool StartsWithIgnoringCaseAndAccents(std::u16string_view text, std::u16string_view query) {
    return FoldForMatching(text).starts_with(FoldForMatching(query));
}

bool ContainsIgnoringCaseAndAccents(std::u16string_view text, std::u16string_view query) {
    return FoldForMatching(text).find(FoldForMatching(query)) != std::u16string::npos;
}

}  // namespace moxui::utility
