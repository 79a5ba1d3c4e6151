#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

#include "moxcore/utility/Error.h"
#include "moxcore/utility/Guid.h"

namespace {

using moxcore::utility::Error;
using moxcore::utility::Guid;

constexpr const char* kText = "0f8fad5b-d9cb-469f-a165-70867728950e";

TEST(Guid, ReadsEveryAcceptedFormToTheSameValue) {
    const Guid expected(kText);
    const char* forms[] = {"0F8FAD5B-D9CB-469F-A165-70867728950E",
                           "{0f8fad5b-d9cb-469f-a165-70867728950e}",
                           "{0F8FAD5B-d9cb-469F-A165-70867728950e}"};
    for (const char* form : forms) {
        EXPECT_EQ(Guid(form), expected) << form;
    }
    EXPECT_EQ(Guid(std::u16string_view(u"{0F8FAD5B-D9CB-469F-A165-70867728950E}")), expected);
}

TEST(Guid, WritesLowerCaseWithoutBraces) {
    const Guid guid("{0F8FAD5B-D9CB-469F-A165-70867728950E}");
    EXPECT_EQ(guid.ToString(), kText);
    EXPECT_EQ(guid.ToUString(), u"0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(guid.Bytes()[0], 0x0F);
    EXPECT_EQ(guid.Bytes()[15], 0x0E);
}

// Every digit in every position: each byte is its digit pair, in text order.
TEST(Guid, ReadsEachDigitPairIntoItsByte) {
    const Guid guid("00112233-4455-6677-8899-AaBbCcDdEeFf");
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(guid.Bytes()[i], 0x11 * i) << i;
    }
    for (int round = 0; round < 64; ++round) {
        const Guid generated = Guid::Generate();
        EXPECT_EQ(Guid(generated.ToString()), generated) << generated.ToString();
    }
}

TEST(Guid, InvalidTextThrows) {
    const char* cases[] = {
        "",
        "not a guid",
        "0f8fad5b-d9cb-469f-a165-70867728950",    // one digit short
        "0f8fad5b-d9cb-469f-a165-70867728950e0",  // one digit long
        "0f8fad5bd9cb-469f-a165-70867728950e0",   // hyphen missing
        "0f8fad5b-d9cb-469f-a165+70867728950e",   // wrong separator
        "0g8fad5b-d9cb-469f-a165-70867728950e",   // not hex
        "{0f8fad5b-d9cb-469f-a165-70867728950e",  // open brace only
        "0f8fad5b-d9cb-469f-a165-70867728950e}",  // close brace only
        "(0f8fad5b-d9cb-469f-a165-70867728950e)",
        " 0f8fad5b-d9cb-469f-a165-70867728950e",
        "{{0f8fad5b-d9cb-469f-a165-70867728950e}}",
        "0f8fad5b-d9cb-469f-a165-70867728950\xC3\xA9",
    };
    for (const char* text : cases) {
        EXPECT_THROW(Guid{std::string_view(text)}, Error) << "'" << text << "'";
    }
    EXPECT_THROW(Guid(std::u16string_view(u"0f8fad5b-d9cb-469f-a165-70867728950\u00E9")), Error);
}

TEST(Guid, ErrorNamesTheText) {
    try {
        Guid("bad-id");
        FAIL() << "no error";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("bad-id"), std::string::npos);
    }
}

TEST(Guid, NilAndGenerated) {
    EXPECT_TRUE(Guid().IsNil());
    EXPECT_EQ(Guid().ToString(), "00000000-0000-0000-0000-000000000000");
    const Guid a = Guid::Generate();
    const Guid b = Guid::Generate();
    EXPECT_FALSE(a.IsNil());
    EXPECT_NE(a, b);
    EXPECT_EQ(Guid(a.ToString()), a);
    EXPECT_EQ(Guid::FromBytes(a.Bytes()), a);
}

TEST(Guid, OrdersAndHashesByValue) {
    const Guid low("00000000-0000-0000-0000-000000000001");
    const Guid high("ff000000-0000-0000-0000-000000000000");
    EXPECT_LT(low, high);
    std::unordered_set<Guid> set{low, high, Guid(low.ToString())};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(std::hash<Guid>()(low), std::hash<Guid>()(Guid(low.ToString())));
}

}  // namespace
