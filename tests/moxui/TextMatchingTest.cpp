/*
 * Checks that text matching ignores case and accents, both at the start of a text and anywhere in
 * it. A table drives the two matching functions with the same pairs, and a second test looks
 * directly at the folded strings.
 */
#include <gtest/gtest.h>

#include "moxui/utility/TextMatching.h"

namespace {

using moxui::utility::ContainsIgnoringCaseAndAccents;
using moxui::utility::FoldForMatching;
using moxui::utility::StartsWithIgnoringCaseAndAccents;

TEST(TextMatching, CaseAndAccentsDoNotCount) {
    struct Case {
        const char16_t* text;
        const char16_t* query;
        bool startsWith;
        bool contains;
    } cases[] = {
        {u"Shot 42", u"shot 4", true, true},
        {u"Épisode", u"episode", true, true},
        {u"Episode", u"ÉPISODE", true, true},
        {u"Cafe\u0301 noir", u"café", true, true},  // e + combining acute against é
        {u"Straße", u"STRASSE", true, true},        // full case folding
        {u"Señor Ñandú", u"nandu", false, true},
        {u"Shot 42", u"shot 43", false, false},
        {u"Shot", u"Shot 4", false, false},  // a query longer than the text
        {u"anything", u"", true, true},
        {u"", u"", true, true},
    };
    for (const Case& c : cases) {
        // The distance from the start of the array is the row number, which names the failing pair
        // in the message.
        const std::size_t row = static_cast<std::size_t>(&c - cases);
        EXPECT_EQ(StartsWithIgnoringCaseAndAccents(c.text, c.query), c.startsWith) << "row " << row;
        EXPECT_EQ(ContainsIgnoringCaseAndAccents(c.text, c.query), c.contains) << "row " << row;
    }
}

TEST(TextMatching, FoldingKeepsWhatIsNotAMarkAndSurvivesBadText) {
    // The capital and the umlaut are folded away, while the digit, hyphen and space stay.
    EXPECT_EQ(FoldForMatching(u"Ab-1 Ü"), u"ab-1 u");
    EXPECT_EQ(FoldForMatching(u"東京"), u"東京");
    // A lone surrogate becomes U+FFFD instead of breaking the comparison.
    EXPECT_EQ(FoldForMatching(std::u16string(1, char16_t(0xD800)) + u"X"), u"\uFFFDx");
}

}  // namespace
