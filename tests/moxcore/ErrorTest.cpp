/*
 * Checks how ThrowError builds an Error: the message in UTF-8 and UTF-16, the lookup of localised
 * text, and the filling of numbered placeholders. Tests that need a translation load it into the
 * shared Localizer first.
 */
#include <gtest/gtest.h>

#include "moxcore/config/Localizer.h"
#include "moxcore/utility/Error.h"

namespace {

using moxcore::config::Localizer;
using moxcore::utility::Error;
using moxcore::utility::ThrowError;

// The localiser a test loads is reset after it by the test main.
class ThrowErrorTest : public testing::Test {};

TEST_F(ThrowErrorTest, PlainMessageIsKeptInBothForms) {
    try {
        ThrowError("caf\xC3\xA9 failed");
        FAIL() << "no error";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "caf\xC3\xA9 failed");
        EXPECT_EQ(dynamic_cast<const Error&>(error).GetMessage(), u"caf\u00E9 failed");
    }
}

TEST_F(ThrowErrorTest, LocalizesAndReplacesValues) {
    Localizer::Get().LoadText("$$$/test/Open=Impossible d'ouvrir @0 (@1)", "fr_FR");
    try {
        // The arguments 3, 7 and 42 are level, module and code. The trailing strings fill @0 and
        // @1 in the translated text.
        ThrowError(3, "$$$/test/Open=Cannot open @0 (@1)", 7, 42, true, u"a.kinemoproj", u"5");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.GetMessage(), u"Impossible d'ouvrir a.kinemoproj (5)");
        EXPECT_EQ(error.GetLevel(), 3);
        EXPECT_EQ(error.GetModule(), 7);
        EXPECT_EQ(error.GetCode(), 42);
    }
}

TEST_F(ThrowErrorTest, UnlocalizedTextIsNotLookedUp) {
    Localizer::Get().LoadText("$$$/test/Open=Localised", "fr_FR");
    try {
        // With the flag false the key stays in the message, though @0 is still replaced.
        ThrowError(1, "$$$/test/Open=Cannot open @0", 0, 0, false, u"x");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.GetMessage(), u"$$$/test/Open=Cannot open x");
    }
}

TEST(Error, UTF8FormOfAnUnpairedSurrogateIsReplaced) {
    const Error error(0, std::u16string{u'a', char16_t(0xD800)});
    // EF BF BD is U+FFFD in UTF-8.
    EXPECT_STREQ(error.what(), "a\xEF\xBF\xBD");
}

}  // namespace
