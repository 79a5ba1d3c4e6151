#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moxcore/utility/TextFolding.h"

namespace {

using moxcore::utility::FindFoldedMatches;
using moxcore::utility::FoldForMatching;
using moxcore::utility::FoldTracingOrigins;
using moxcore::utility::TextRange;

TEST(TextFolding, FoldsCaseAccentsAndCompatibilityForms) {
    struct Case {
        std::u16string text;
        std::u16string folded;
    } cases[] = {
        {u"Über", u"uber"},
        {u"U\u0308ber", u"uber"},  // U + combining diaeresis
        {u"ÉPISODE naïve", u"episode naive"},
        {u"Straße", u"strasse"},
        {u"\uFB01lm", u"film"},  // the fi ligature, a compatibility form
        {u"Ⅻ", u"xii"},          // a roman numeral: compatibility, then folded
        {u"ＡＢＣ", u"abc"},     // full-width letters
        {u"ΣΊΣΥΦΟΣ", u"σισυφοσ"},
        {u"東京 01", u"東京 01"},
        {u"", u""},
        {std::u16string(1, char16_t(0xD800)) + u"X", u"\uFFFDx"},  // a lone surrogate
        {u"\U0001D400", u"a"},  // mathematical bold A, outside the basic plane
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FoldForMatching(c.text), c.folded)
            << "row " << static_cast<std::size_t>(&c - cases);
    }
}

TEST(TextFolding, OriginsNameTheCharacterEachUnitCameFrom) {
    const auto folded = FoldTracingOrigins(u"aßÉ\u0301x");
    EXPECT_EQ(folded.text, u"assex");
    EXPECT_EQ(folded.origins, (std::vector<std::uint32_t>{0, 1, 1, 2, 4}));
    const auto astral = FoldTracingOrigins(u"\U0001D400b");
    EXPECT_EQ(astral.text, u"ab");
    EXPECT_EQ(astral.origins, (std::vector<std::uint32_t>{0, 2}));
}

TEST(TextFolding, MatchesAreRangesOfTheOriginalText) {
    struct Case {
        std::u16string text;
        std::u16string query;  // folded already
        std::vector<TextRange> ranges;
    } cases[] = {
        {u"Über alles", u"uber", {{0, 4}}},
        {u"U\u0308ber", u"u", {{0, 2}}},      // the mark stays with its letter
        {u"Straße", u"ss", {{4, 1}}},         // ß matched whole
        {u"Straße", u"s", {{0, 1}, {4, 1}}},  // half of ß still highlights all of it
        {u"Shot shot SHOT", u"shot", {{0, 4}, {5, 4}, {10, 4}}},
        {u"aaaa", u"aa", {{0, 2}, {2, 2}}},  // not overlapping
        {u"Shot", u"take", {}},
        {u"Shot", u"", {}},
        {u"", u"a", {}},
        {u"x\U0001D400y", u"a", {{1, 2}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindFoldedMatches(c.text, c.query), c.ranges)
            << "row " << static_cast<std::size_t>(&c - cases);
    }
}

}  // namespace
