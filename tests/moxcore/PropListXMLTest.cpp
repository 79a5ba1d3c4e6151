#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/Error.h"

namespace {

using namespace moxcore::proplist;
using moxcore::filesupport::File;
using moxcore::utility::Error;
using testing::HasSubstr;

// Wraps pairs in the document frame so that each test shows only what it is about.
std::string Document(const std::string& pairs) {
    return "<?xml version='1.0'?>\n<prop.map version='4'>\n<prop.list>\n" + pairs +
           "</prop.list>\n</prop.map>\n";
}

std::string Pair(const std::string& key, const std::string& value) {
    return "<prop.pair><key>" + key + "</key>" + value + "</prop.pair>\n";
}

std::string ReadError(const std::string& xml) {
    try {
        ReadPropList(xml);
    } catch (const Error& error) {
        return error.what();
    }
    return "no error";
}

PropList EveryValueType() {
    PropList list;
    list.SetInt32("signed", -5);
    list.SetInt32("signedMin", std::numeric_limits<std::int32_t>::min());
    list.SetUInt32("unsigned", 1);
    list.SetUInt32("unsignedMax", std::numeric_limits<std::uint32_t>::max());
    list.SetFloat("float", 340.0f);
    list.SetFloat("floatFraction", 0.1f);
    list.SetFloat("floatTiny", 1.82545e-39f);
    list.SetFloat("floatNegative", -2.5e30f);
    list.SetBool("yes", true);
    list.SetBool("no", false);
    list.SetString("string", "ShellView <&> 'q' \"d\"");
    list.SetString("emptyString", "");
    list.SetUString("ustring", u"S\u00E9quence \U0001F3AC & <tag>");
    list.SetUString("emptyUString", u"");
    list.SetUString("lines", u"one\ntwo\r\nthree\tfour  ");
    list.SetUStringArray("array", {u".kinemoproj", u"", u"\u00E9"});
    list.SetUStringArray("emptyArray", {});
    PropList& nested = list.SetList("nested");
    nested.SetInt32("depth", 1);
    nested.SetList("inner").SetUString("name", u"deep");
    list.SetList("emptyList");
    list.SetUString("", u"empty key");
    return list;
}

TEST(PropListXMLRoundTrip, EveryValueTypeReadsBackEqual) {
    const PropList original = EveryValueType();
    const PropList read = ReadPropList(WritePropList(original));
    EXPECT_EQ(read, original);
    EXPECT_EQ(read.GetFloat("floatTiny"), 1.82545e-39f);
    EXPECT_EQ(*read.GetUString("lines"), u"one\ntwo\r\nthree\tfour  ");
}

TEST(PropListXMLRoundTrip, FloatsReadBackBitForBit) {
    const float values[] = {0.0f,
                            -0.0f,
                            1.0f / 3.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            16777217.0f,
                            2.27634e-37f,
                            std::numeric_limits<float>::infinity()};
    for (const float value : values) {
        PropList list;
        list.SetFloat("f", value);
        const auto read = ReadPropList(WritePropList(list)).GetFloat("f");
        ASSERT_TRUE(read.has_value()) << value;
        EXPECT_EQ(std::signbit(*read), std::signbit(value)) << value;
        EXPECT_EQ(*read, value);
    }
}

TEST(PropListXMLWrite, ExactByteForm) {
    PropList list;
    list.SetUInt32("b", 1);
    list.SetUString("a", u"x<y");
    list.SetUStringArray("C", {u"one"});
    list.SetList("D").SetBool("on", true);
    list.SetFloat("E", 340.0f);
    list.SetInt32(".aptype", -5);
    list.SetString("id", "");
    EXPECT_EQ(WritePropList(list),
              "<?xml version='1.0'?>\r\n"
              "<prop.map version='4'>\r\n"
              "<prop.list>\r\n"
              "<prop.pair>\r\n<key>.aptype</key>\r\n<int type='signed' size='32'>-5</int>\r\n"
              "</prop.pair>\r\n"
              "<prop.pair>\r\n<key>C</key>\r\n<array>\r\n"
              "<array.type><ustring/></array.type>\r\n<ustring>one</ustring>\r\n</array>\r\n"
              "</prop.pair>\r\n"
              "<prop.pair>\r\n<key>D</key>\r\n<prop.list>\r\n"
              "<prop.pair>\r\n<key>on</key>\r\n<true/>\r\n</prop.pair>\r\n"
              "</prop.list>\r\n</prop.pair>\r\n"
              "<prop.pair>\r\n<key>E</key>\r\n<float>340</float>\r\n</prop.pair>\r\n"
              "<prop.pair>\r\n<key>a</key>\r\n<ustring>x&lt;y</ustring>\r\n</prop.pair>\r\n"
              "<prop.pair>\r\n<key>b</key>\r\n<int type='unsigned' size='32'>1</int>\r\n"
              "</prop.pair>\r\n"
              "<prop.pair>\r\n<key>id</key>\r\n<string/>\r\n</prop.pair>\r\n"
              "</prop.list>\r\n"
              "</prop.map>\r\n");
}

TEST(PropListXMLWrite, EmptyListIsAnEmptyMap) {
    EXPECT_EQ(WritePropList(PropList()),
              "<?xml version='1.0'?>\r\n<prop.map version='4'>\r\n<prop.list>\r\n</prop.list>\r\n"
              "</prop.map>\r\n");
}

TEST(PropListXMLWrite, RefusesTextThatXMLCannotCarry) {
    struct Case {
        const char* label;
        PropList list;
    };
    std::vector<Case> cases(5);
    cases[0] = {"bad UTF-8 in string", {}};
    cases[0].list.SetString("k", "bad\xFF");
    cases[1] = {"control character", {}};
    cases[1].list.SetString("k", "bell\x07");
    cases[2] = {"lone surrogate", {}};
    cases[2].list.SetUString("k", std::u16string{u'a', char16_t(0xDC80)});
    cases[3] = {"bad UTF-8 in key", {}};
    cases[3].list.SetInt32("k\xC3", 1);
    cases[4] = {"U+FFFF", {}};
    cases[4].list.SetUString("k", u"\uFFFF");
    for (const Case& c : cases) {
        EXPECT_THROW(WritePropList(c.list), Error) << c.label;
    }
}

TEST(PropListXMLWrite, RefusesNestingTheReaderWouldRefuse) {
    PropList root;
    PropList* level = &root;
    for (int i = 0; i < kMaxDepth; ++i) {
        level = &level->SetList("n");
    }
    EXPECT_THROW(WritePropList(root), Error);
}

TEST(PropListXMLRead, AcceptsLooseWhitespaceLineEndsAndBothEmptyForms) {
    const std::string xml =
        "<?xml version='1.0'?>\n<prop.map version='4'>\r\n  <prop.list>\n"
        "\t<prop.pair>  <key>a</key>\n <ustring></ustring> </prop.pair>\n"
        "<prop.pair><key>b</key><ustring/></prop.pair>"
        "<prop.pair><key>c</key><int type='signed' size='32'> 42 </int></prop.pair>"
        "<prop.pair><key>d</key><array>\n<array.type>\n<ustring/>\n</array.type>\n"
        "<ustring>x</ustring>\n<ustring/>\n</array></prop.pair>"
        "<prop.pair><key>e</key><string><![CDATA[<raw>]]></string></prop.pair>"
        "<!-- a comment -->\n</prop.list></prop.map>";
    const PropList list = ReadPropList(xml);
    EXPECT_EQ(*list.GetUString("a"), u"");
    EXPECT_EQ(*list.GetUString("b"), u"");
    EXPECT_EQ(list.GetInt32("c"), 42);
    EXPECT_EQ(*list.GetUStringArray("d"), (UStringArray{u"x", u""}));
    EXPECT_EQ(*list.GetString("e"), "<raw>");
}

TEST(PropListXMLRead, KeysOutOfOrderStillLandSorted) {
    const PropList list = ReadPropList(
        Document(Pair("z", "<true/>") + Pair("a", "<false/>") + Pair("m", "<float>1.5</float>")));
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(list.Values().begin()->first, "a");
    EXPECT_EQ(list.GetFloat("m"), 1.5f);
}

TEST(PropListXMLRead, ReadsStoredLayoutFloats) {
    const PropList list = ReadPropList(Document(Pair("a", "<float>1.82545e-39</float>") +
                                                Pair("b", "<float>2.27634e-037</float>") +
                                                Pair("c", "<float>-12.75</float>")));
    EXPECT_EQ(list.GetFloat("a"), 1.82545e-39f);
    EXPECT_EQ(list.GetFloat("b"), 2.27634e-37f);
    EXPECT_EQ(list.GetFloat("c"), -12.75f);
}

struct BadInput {
    const char* label;
    std::string xml;
    const char* messagePart;
};

class PropListXMLBadInput : public testing::TestWithParam<BadInput> {};

TEST_P(PropListXMLBadInput, ThrowsErrorNamingTheProblem) {
    EXPECT_THAT(ReadError(GetParam().xml), HasSubstr(GetParam().messagePart)) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PropListXMLBadInput,
    testing::Values(
        BadInput{"empty", "", "malformed XML"},
        BadInput{"truncated", Document(Pair("a", "<true/>")).substr(0, 70), "malformed XML"},
        BadInput{"mismatched tag", "<prop.map><prop.list></prop.map>", "line 1"},
        BadInput{"wrong root", "<plist><dict/></plist>", "root must be <prop.map>"},
        BadInput{"wrong version", "<prop.map version='3'><prop.list/></prop.map>", "version '3'"},
        BadInput{"no list", "<prop.map version='4'></prop.map>", "holds no <prop.list>"},
        BadInput{"two lists", "<prop.map><prop.list/><prop.list/></prop.map>",
                 "exactly one <prop.list>"},
        BadInput{"unknown value", Document(Pair("a", "<double>1</double>")),
                 "unknown element <double>"},
        BadInput{"unknown in list", Document("<entry/>"), "unknown element <entry>"},
        BadInput{"pair without key", Document("<prop.pair><true/></prop.pair>"), "without <key>"},
        BadInput{"pair without value", Document("<prop.pair><key>a</key></prop.pair>"),
                 "key 'a' has no value"},
        BadInput{"empty pair", Document("<prop.pair></prop.pair>"), "without <key>"},
        BadInput{"two values", Document(Pair("a", "<true/><false/>")), "more than one value"},
        BadInput{"two keys", Document("<prop.pair><key>a</key><key>b</key><true/></prop.pair>"),
                 "<key> must come once"},
        BadInput{"duplicate key",
                 Document(Pair("b", "<true/>") + Pair("a", "<true/>") + Pair("b", "<false/>")),
                 "duplicate key 'b'"},
        BadInput{"int not a number", Document(Pair("n", "<int type='signed' size='32'>12x</int>")),
                 "bad signed 32-bit int '12x' for key 'n'"},
        BadInput{"int too big",
                 Document(Pair("n", "<int type='signed' size='32'>2147483648</int>")),
                 "bad signed 32-bit int"},
        BadInput{"unsigned negative",
                 Document(Pair("n", "<int type='unsigned' size='32'>-1</int>")),
                 "bad unsigned 32-bit int"},
        BadInput{"unsigned too big",
                 Document(Pair("n", "<int type='unsigned' size='32'>4294967296</int>")),
                 "bad unsigned 32-bit int"},
        BadInput{"empty int", Document(Pair("n", "<int type='signed' size='32'/>")),
                 "bad signed 32-bit int"},
        BadInput{"int without type", Document(Pair("n", "<int size='32'>1</int>")), "needs type="},
        BadInput{"int of 64 bits", Document(Pair("n", "<int type='signed' size='64'>1</int>")),
                 "int size '64'"},
        BadInput{"bad float", Document(Pair("f", "<float>1.5.2</float>")), "bad float '1.5.2'"},
        BadInput{"float overflow", Document(Pair("f", "<float>1e39</float>")), "bad float"},
        BadInput{"empty float", Document(Pair("f", "<float/>")), "bad float"},
        BadInput{"array without type", Document(Pair("a", "<array><ustring/></array>")),
                 "must start with <array.type>"},
        BadInput{"array of ints",
                 Document(Pair("a", "<array><array.type><int/></array.type></array>")),
                 "unsupported array element type <int>"},
        BadInput{"empty array element",
                 Document(Pair("a",
                               "<array><array.type><ustring/></array.type><string>x</string>"
                               "</array>")),
                 "unexpected element <string>"},
        BadInput{"text in list", Document("stray\n"), "unexpected text 'stray' inside <prop.list>"},
        BadInput{"element inside ustring", Document(Pair("a", "<ustring><b/></ustring>")),
                 "unexpected element <b> inside <ustring>"},
        BadInput{"text inside true", Document(Pair("a", "<true>yes</true>")), "inside <true>"},
        BadInput{"undefined entity", Document(Pair("a", "<ustring>&nbsp;</ustring>")),
                 "malformed XML"},
        BadInput{"line number", Document("\n\n" + Pair("a", "<bogus/>")), "line 6:"}));

TEST(PropListXMLSafety, RefusesEntityDeclarations) {
    const std::string bomb =
        "<?xml version='1.0'?>\n<!DOCTYPE prop.map [\n"
        "<!ENTITY a 'aaaaaaaaaa'>\n<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>\n"
        "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>\n]>\n"
        "<prop.map><prop.list><prop.pair><key>k</key><ustring>&c;</ustring></prop.pair>"
        "</prop.list></prop.map>";
    EXPECT_THAT(ReadError(bomb), HasSubstr("entity declarations are not allowed"));
}

TEST(PropListXMLSafety, NeverLoadsExternalEntities) {
    const auto secret = std::filesystem::temp_directory_path() / "moxcore-secret.txt";
    std::ofstream(secret) << "SECRET";
    const std::string xml =
        "<?xml version='1.0'?>\n<!DOCTYPE prop.map [\n<!ENTITY x SYSTEM 'file://" +
        secret.string() +
        "'>\n]>\n<prop.map><prop.list><prop.pair><key>k</key>"
        "<ustring>&x;</ustring></prop.pair></prop.list></prop.map>";
    const std::string message = ReadError(xml);
    EXPECT_THAT(message, HasSubstr("not allowed"));
    EXPECT_THAT(message, testing::Not(HasSubstr("SECRET")));
    std::filesystem::remove(secret);
}

TEST(PropListXMLSafety, DoctypeWithoutEntitiesIsFine) {
    const std::string xml =
        "<?xml version='1.0'?>\n<!DOCTYPE prop.map>\n" + Document(Pair("a", "<true/>")).substr(22);
    EXPECT_EQ(ReadPropList(xml).GetBool("a"), true);
}

TEST(PropListXMLSafety, NestingBombStopsAtTheDepthLimit) {
    std::string xml = "<prop.map><prop.list>";
    constexpr int kLevels = 200000;
    for (int i = 0; i < kLevels; ++i) {
        xml += "<prop.pair><key>k</key><prop.list>";
    }
    EXPECT_THAT(ReadError(xml), HasSubstr("nesting deeper than 256"));
}

TEST(PropListXMLSafety, NestingJustInsideTheLimitReads) {
    // prop.map and its prop.list, then each nested list adds a pair and a list.
    constexpr int kNested = (kMaxDepth - 2) / 2;
    std::string open = "<prop.map><prop.list>";
    std::string close = "</prop.list></prop.map>";
    for (int i = 0; i < kNested; ++i) {
        open += "<prop.pair><key>k</key><prop.list>";
        close = "</prop.list></prop.pair>" + close;
    }
    const PropList list = ReadPropList(open + close);
    const PropList* level = &list;
    int depth = 0;
    while ((level = level->GetList("k")) != nullptr) {
        ++depth;
    }
    EXPECT_EQ(depth, kNested);
    EXPECT_NO_THROW(WritePropList(list));
}

class PropListXMLFile : public testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("moxcore-plist-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

TEST_F(PropListXMLFile, WriteThenReadLeavesNoTemporaryBehind) {
    const File file(folder / "settings.plist");
    WritePropListFile(EveryValueType(), file);
    EXPECT_EQ(ReadPropListFile(file), EveryValueType());
    PropList smaller;
    smaller.SetBool("only", true);
    WritePropListFile(smaller, file);
    EXPECT_EQ(ReadPropListFile(file), smaller);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(PropListXMLFile, MissingFileThrowsNamingIt) {
    try {
        ReadPropListFile(File(folder / "missing.plist"));
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("missing.plist"));
    }
}

TEST_F(PropListXMLFile, MalformedFileErrorNamesFileAndLine) {
    std::ofstream(folder / "bad.plist") << "<prop.map>\n<prop.list>\n<oops/>";
    try {
        ReadPropListFile(File(folder / "bad.plist"));
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("bad.plist"));
        EXPECT_THAT(error.what(), HasSubstr("line 3"));
    }
}

TEST_F(PropListXMLFile, WriteIntoMissingFolderThrowsAndKeepsNothing) {
    EXPECT_THROW(WritePropListFile(PropList(), File(folder / "no" / "such.plist")), Error);
    EXPECT_FALSE(std::filesystem::exists(folder / "no"));
}

}  // namespace
