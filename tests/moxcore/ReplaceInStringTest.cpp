/*
 * Pins the marker rules of ReplaceInString: an at sign followed by one digit stands for the value
 * at that index, and the text is walked once.
 */
#include <gtest/gtest.h>

#include "moxcore/utility/ReplaceInString.h"

namespace {

using moxcore::utility::ReplaceInString;

TEST(ReplaceInString, ReplacesEveryIndexEveryTime) {
    std::array<std::u16string, 10> values;
    for (int i = 0; i < 10; ++i) {
        values[i] = std::u16string(1, char16_t(u'A' + i));
    }
    EXPECT_EQ(ReplaceInString(u"@0@1@2@3@4@5@6@7@8@9", values), u"ABCDEFGHIJ");
    EXPECT_EQ(ReplaceInString(u"@9 then @9 and @0", values), u"J then J and A");
}

TEST(ReplaceInString, NeverRescansInsertedText) {
    EXPECT_EQ(ReplaceInString(u"x @0 y", u"@1", u"boom"), u"x @1 y");
    // The values put an at sign next to a 1, which spells a marker in the output. It stays,
    // because inserted text is not read again.
    EXPECT_EQ(ReplaceInString(u"@0@1", u"@", u"1"), u"@1");
}

TEST(ReplaceInString, LeavesOtherAtSignsAlone) {
    struct Case {
        std::u16string text;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"", u""},
        {u"no markers", u"no markers"},
        {u"mail@host", u"mail@host"},
        {u"trailing @", u"trailing @"},
        {u"@@0", u"@v"},
        {u"@10", u"w0"},  // one digit only: @1, then a plain 0
        {u"@ 0", u"@ 0"},
    };
    for (const Case& c : cases) {
        // The values are v for @0 and w for @1, so "@@0" keeps its first sign and gives "@v".
        EXPECT_EQ(ReplaceInString(c.text, u"v", u"w"), c.expected);
    }
}

TEST(ReplaceInString, MissingValuesBecomeEmpty) {
    // Index 5 has no value here, so its marker is removed and not left in the text.
    EXPECT_EQ(ReplaceInString(u"[@0|@5]", u"a"), u"[a|]");
}

}  // namespace
