/*
 * Covers the conversions between UTF-8, UTF-16 and ASCII, and the separate pair used for file
 * paths. The text conversions replace malformed input with U+FFFD or a question mark and so can
 * lose information. The path conversions keep each undecodable byte as a lone surrogate, which
 * lets the bytes come back unchanged, and DisplayText turns such text into something that can be
 * shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "moxcore/utility/UnicodeString.h"

namespace {

using namespace moxcore::utility;

struct DecodeCase {
    const char* label;
    std::string bytes;
    std::u16string expected;
};

class UTF8to16Cases : public testing::TestWithParam<DecodeCase> {};

TEST_P(UTF8to16Cases, ConvertsOrReplaces) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(UTF8to16(c.bytes), c.expected) << c.label;
    // Validity is read off the expected text, so U+FFFD may appear in a row only where its bytes
    // are malformed. A row with a correctly encoded U+FFFD would fail here.
    EXPECT_EQ(IsValidUTF8(c.bytes), c.expected.find(u'\uFFFD') == std::u16string::npos) << c.label;
}

// A broken sequence gives one replacement for the bytes that belong to its lead, while stray
// continuation bytes give one each. After C3 C3 the second lead still starts a good character. The
// literal "\xFF" is split from "a" because the hex escape would swallow the letter, and the nul
// row passes a length because a plain literal would end at the nul.
INSTANTIATE_TEST_SUITE_P(
    Sequences, UTF8to16Cases,
    testing::Values(DecodeCase{"empty", "", u""}, DecodeCase{"ascii", "Abc", u"Abc"},
                    DecodeCase{"two bytes", "caf\xC3\xA9", u"caf\u00E9"},
                    DecodeCase{"three bytes", "\xE2\x82\xAC", u"\u20AC"},
                    DecodeCase{"four bytes to a pair", "\xF0\x9F\x8E\xAC", u"\U0001F3AC"},
                    DecodeCase{"largest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
                    DecodeCase{"stray continuation", "a\x80z", u"a\uFFFDz"},
                    DecodeCase{"two stray continuations", "\x80\xBF", u"\uFFFD\uFFFD"},
                    DecodeCase{"truncated at end", "ab\xE2\x82", u"ab\uFFFD"},
                    DecodeCase{"truncated before ascii", "\xE2\x82x", u"\uFFFDx"},
                    DecodeCase{"lead then lead", "\xC3\xC3\xA9", u"\uFFFD\u00E9"},
                    DecodeCase{"overlong two bytes", "\xC0\xAF", u"\uFFFD"},
                    DecodeCase{"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD"},
                    DecodeCase{"overlong four bytes", "\xF0\x80\x80\xAF", u"\uFFFD"},
                    DecodeCase{"surrogate code point", "\xED\xA0\x80", u"\uFFFD"},
                    DecodeCase{"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
                    DecodeCase{"F5 lead", "\xF5\x80\x80\x80", u"\uFFFD"},
                    DecodeCase{"FF byte",
                               "\xFF"
                               "a",
                               u"\uFFFDa"},
                    DecodeCase{"embedded nul kept", std::string("a\0b", 3),
                               std::u16string(u"a\0b", 3)}));

TEST(UTF16to8, EncodesPairsAndReplacesLoneSurrogates) {
    EXPECT_EQ(UTF16to8(u"caf\u00E9 \u20AC \U0001F3AC"),
              "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAC");
    const std::u16string loneHigh{u'a', char16_t(0xD83C), u'b'};
    const std::u16string loneLow{char16_t(0xDF2C)};
    // A low half before a high half is no pair, so each is replaced on its own.
    const std::u16string reversed{char16_t(0xDF2C), char16_t(0xD83C)};
    EXPECT_EQ(UTF16to8(loneHigh),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(UTF16to8(loneLow), "\xEF\xBF\xBD");
    EXPECT_EQ(UTF16to8(reversed), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(UTF16to8, RoundTripsValidText) {
    const std::string text = "Kinemo \xE2\x80\x94 S\xC3\xA9quence \xF0\x9F\x8E\xAC";
    EXPECT_EQ(UTF16to8(UTF8to16(text)), text);
}

TEST(Ascii, ReplacesWhatIsNotAscii) {
    EXPECT_EQ(AsciiToUTF16("OK \x7F"), u"OK \x7F");
    // The input is not decoded as UTF-8, so the two bytes of the accented letter give two
    // replacements.
    EXPECT_EQ(AsciiToUTF16("caf\xC3\xA9"), u"caf\uFFFD\uFFFD");
    EXPECT_EQ(UTF16ToAscii(u"Sequence"), "Sequence");
    // One question mark stands for the accented letter and two for the surrogate pair, since each
    // UTF-16 unit is replaced separately.
    EXPECT_EQ(UTF16ToAscii(u"caf\u00E9\U0001F3AC"), "caf???");
}

TEST(PathBytes, RoundTripsAnyBytes) {
    const std::string cases[] = {"plain/name.kinemoproj",
                                 "caf\xC3\xA9",
                                 "bad\xFF"
                                 "name",
                                 "\x80\x81\xFE",
                                 "\xE2\x82",      // truncated sequence
                                 "\xED\xA0\x80",  // encoded surrogate
                                 "\xC0\xAF",
                                 std::string("\xC3\xA9\xE9", 3)};
    for (const std::string& bytes : cases) {
        EXPECT_EQ(UTF16ToPathBytes(PathBytesToUTF16(bytes)), bytes) << bytes;
    }
}

TEST(PathBytes, EscapesEachBadByteAsALoneSurrogate) {
    // An escape is 0xDC00 plus the byte, so FF becomes DCFF. Both bytes of the truncated E2 82 get
    // their own escape, where UTF8to16 would give a single U+FFFD.
    const std::u16string expected{u'a', char16_t(0xDCFF), u'b', char16_t(0xDCE2), char16_t(0xDC82)};
    EXPECT_EQ(PathBytesToUTF16("a\xFF"
                               "b\xE2\x82"),
              expected);
    EXPECT_EQ(PathBytesToUTF16("caf\xC3\xA9"), u"caf\u00E9");
}

TEST(PathBytes, LoneSurrogatesThatAreNoEscapeBecomeReplacement) {
    // U+DC10 stands for no byte (escapes start at U+DC80); a high surrogate never does.
    const std::u16string text{char16_t(0xDC10), u'a', char16_t(0xD800)};
    // Both units become EF BF BD, so the round trip holds for text that came from bytes but not
    // for arbitrary UTF-16.
    EXPECT_EQ(UTF16ToPathBytes(text),
              "\xEF\xBF\xBD"
              "a\xEF\xBF\xBD");
}

TEST(DisplayText, ShowsEscapesAsReplacement) {
    EXPECT_EQ(DisplayText(PathBytesToUTF16("bad\xFF"
                                           "name")),
              u"bad\uFFFDname");
    // A proper surrogate pair is left whole.
    EXPECT_EQ(DisplayText(u"fine \U0001F3AC"), u"fine \U0001F3AC");
}

}  // namespace
