// The streaming form of the property-list reader: what its events say, that a file read in
// pieces reads as its text does, repeated keys in any order, and who owns a failure.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "moxcore/proplist/PropListEvents.h"
#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/Error.h"

namespace {

using namespace moxcore::proplist;
using moxcore::filesupport::File;
using moxcore::utility::Error;
using testing::HasSubstr;

std::string Document(const std::string& pairs) {
    return "<?xml version='1.0'?>\n<prop.map version='4'>\n<prop.list>\n" + pairs +
           "</prop.list>\n</prop.map>\n";
}

std::string Pair(const std::string& key, const std::string& value) {
    return "<prop.pair><key>" + key + "</key>" + value + "</prop.pair>\n";
}

// Every event as one line.
class Recorder : public PropListEvents {
public:
    void ListBegin(std::string_view key) override { lines.push_back("begin " + std::string(key)); }
    void ListEnd() override { lines.push_back("end"); }
    void Value(std::string_view key, const PropScalar& value) override {
        std::string line = std::string(key) + " = ";
        switch (value.kind) {
            case PropScalar::Kind::SignedInt:
                line += "signed " + std::to_string(value.signedInt);
                break;
            case PropScalar::Kind::UnsignedInt:
                line += "unsigned " + std::to_string(value.unsignedInt);
                break;
            case PropScalar::Kind::Float:
                line += "float " + std::to_string(value.floatValue);
                break;
            case PropScalar::Kind::Bool:
                line += value.boolValue ? "true" : "false";
                break;
            case PropScalar::Kind::String:
                line += "string '" + std::string(value.text) + "'";
                break;
            case PropScalar::Kind::UString:
                line += "ustring '" + std::string(value.text) + "'";
                break;
            case PropScalar::Kind::Array:
                line += "array";
                break;
        }
        lines.push_back(line);
    }
    void ArrayElement(std::string_view text) override {
        lines.push_back("element '" + std::string(text) + "'");
    }
    void ArrayEnd() override { lines.push_back("array end"); }

    std::vector<std::string> lines;
};

class PropListEventsFile : public testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("moxcore-events-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    File Write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return File(folder / name);
    }

    std::filesystem::path folder;
};

TEST(PropListEvents, EveryValueComesWithItsKeyInDocumentOrder) {
    const std::string xml = Document(
        Pair("z", "<int type='signed' size='32'> -7 </int>") +
        Pair("n", "<prop.list>" + Pair("u", "<int type='unsigned'>4000000000</int>") +
                      Pair("e", "<prop.list/>") + "</prop.list>") +
        Pair("f", "<float>2.5</float>") + Pair("t", "<true/>") +
        Pair("s", "<string>a&amp;b</string>") + Pair("w", "<ustring>S\xC3\xA9q</ustring>") +
        Pair("a",
             "<array><array.type><ustring/></array.type><ustring>x</ustring>"
             "<ustring/></array>") +
        Pair("b", "<false/>"));
    Recorder recorder;
    ReadPropListEvents(xml, recorder);
    const std::vector<std::string> expected = {
        "begin ",
        "z = signed -7",
        "begin n",
        "u = unsigned 4000000000",
        "begin e",
        "end",
        "end",
        "f = float 2.500000",
        "t = true",
        "s = string 'a&b'",
        "w = ustring 'S\xC3\xA9q'",
        "a = array",
        "element 'x'",
        "element ''",
        "array end",
        "b = false",
        "end",
    };
    EXPECT_EQ(recorder.lines, expected);
}

TEST_F(PropListEventsFile, AFileReadInPiecesReadsAsItsText) {
    // Far more than one piece of the file reader, with multibyte characters, long texts and
    // tags that pieces may cut anywhere.
    PropList list;
    for (int i = 0; i < 6000; ++i) {
        PropList& item = list.SetList("item-" + std::to_string(i));
        item.SetUString("name", u"S\u00E9quence \U0001F3AC " + std::u16string(i % 97, u'\u20AC'));
        item.SetInt32("n", -i);
        item.SetUStringArray("tags", {u"\u00E9", std::u16string(i % 31, u'x')});
    }
    const std::string xml = WritePropList(list);
    ASSERT_GT(xml.size(), std::size_t(3) << 20);
    const File file = Write("big.plist", xml);
    EXPECT_EQ(ReadPropListFile(file), list);
    Recorder fromFile;
    Recorder fromText;
    ReadPropListFileEvents(file, fromFile);
    ReadPropListEvents(xml, fromText);
    EXPECT_EQ(fromFile.lines.size(), 1 + 6000 * 8 + 1u);
    EXPECT_EQ(fromFile.lines, fromText.lines);
}

TEST(PropListEvents, ARepeatedKeyIsRefusedInAnyOrderOfTheKeys) {
    const struct {
        std::vector<std::string> keys;
        const char* repeated;  // null: the keys are distinct
    } cases[] = {
        {{"a", "b", "c"}, nullptr},
        {{"c", "b", "a"}, nullptr},
        {{"a", "a"}, "a"},
        {{"a", "b", "c", "b"}, "b"},       // out of order, found among the sorted ones
        {{"a", "c", "b", "c"}, "c"},       // found after the keys stopped being sorted
        {{"b", "a", "d", "c", "a"}, "a"},  // long after
        {{"", "x", ""}, ""},               // the empty key is a key like any other
    };
    for (const auto& c : cases) {
        std::string pairs;
        for (const auto& key : c.keys) {
            pairs += Pair(key, "<true/>");
        }
        const std::string xml = Document(pairs);
        std::string what = "no error";
        try {
            ReadPropList(xml);
        } catch (const Error& error) {
            what = error.what();
        }
        if (c.repeated == nullptr) {
            EXPECT_EQ(what, "no error") << c.keys.size();
        } else {
            EXPECT_THAT(what, HasSubstr("duplicate key '" + std::string(c.repeated) + "'"));
        }
    }
}

TEST(PropListEvents, ManyKeysInReverseOrderReadAndARepeatAmongThemIsFound) {
    std::string pairs;
    for (int i = 20000; i > 0; --i) {
        pairs += Pair("child-" + std::to_string(i), "<true/>");
    }
    EXPECT_EQ(ReadPropList(Document(pairs)).Size(), 20000u);
    const std::string repeated = Document(pairs + Pair("child-777", "<false/>"));
    try {
        ReadPropList(repeated);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("line 20004: duplicate key 'child-777'"));
    }
}

struct HandlerFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class FailingHandler : public Recorder {
public:
    void Value(std::string_view key, const PropScalar& value) override {
        Recorder::Value(key, value);
        if (key == "stop") {
            throw HandlerFault("stop here");
        }
    }
};

TEST_F(PropListEventsFile, AHandlersExceptionComesOutUnchangedAndEndsTheRead) {
    const std::string xml =
        Document(Pair("a", "<true/>") + Pair("stop", "<true/>") + Pair("later", "<true/>"));
    for (const bool fromFile : {false, true}) {
        FailingHandler handler;
        try {
            if (fromFile) {
                ReadPropListFileEvents(Write("stop.plist", xml), handler);
            } else {
                ReadPropListEvents(xml, handler);
            }
            FAIL() << "no error";
        } catch (const HandlerFault& fault) {
            EXPECT_STREQ(fault.what(), "stop here");
        }
        EXPECT_EQ(handler.lines, (std::vector<std::string>{"begin ", "a = true", "stop = true"}));
    }
}

TEST_F(PropListEventsFile, TheFileReadersFaultsNameTheFile) {
    Recorder recorder;
    const File bad = Write("bad.plist", Document(Pair("a", "<true/>")) + "<more/>");
    try {
        ReadPropListFileEvents(bad, recorder);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("bad.plist: property list, line 7"));
    }
    const File big = Write("big.plist", Document(Pair("a", "<true/>")));
    try {
        ReadPropListFileEvents(big, recorder, 10);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("big.plist': it is larger than 10 bytes"));
    }
    try {
        ReadPropListFileEvents(File(folder), recorder);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("it is a folder, not a regular file"));
    }
}

}  // namespace

namespace {

std::string ReadErrorWith(const std::string& xml, const PropListReadLimits& limits) {
    Recorder recorder;
    try {
        ReadPropListEvents(xml, recorder, limits);
    } catch (const Error& error) {
        return error.what();
    }
    return "no error";
}

TEST_F(PropListEventsFile, ATextLongerThanTheLimitIsRefusedWhereverItsPiecesEnd) {
    // Longer than a piece of the file reader, so that it arrives in several.
    const std::size_t length = 300'000;
    const std::string xml =
        Document(Pair("k", "<ustring>" + std::string(length, 'x') + "</ustring>"));
    PropListReadLimits limits;
    limits.maxTextBytes = length;
    Recorder recorder;
    EXPECT_NO_THROW(ReadPropListFileEvents(Write("long.plist", xml), recorder,
                                           std::numeric_limits<std::uintmax_t>::max(), limits));
    limits.maxTextBytes = length - 1;
    try {
        ReadPropListFileEvents(Write("long.plist", xml), recorder,
                               std::numeric_limits<std::uintmax_t>::max(), limits);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("a text longer than 299999 bytes"));
    }
    // Keys are texts too.
    limits.maxTextBytes = 3;
    EXPECT_THAT(ReadErrorWith(Document(Pair("abcd", "<true/>")), limits),
                HasSubstr("a text longer than 3 bytes"));
    EXPECT_EQ(ReadErrorWith(Document(Pair("abc", "<string>xyz</string>")), limits), "no error");
}

TEST(PropListEvents, KeysOfListsOpenAtOnceAreBoundedAndAClosedListsKeysAreLetGo) {
    const auto list = [](int keys) {
        std::string pairs;
        for (int i = 0; i < keys; ++i) {
            pairs += Pair("k" + std::to_string(i), "<true/>");
        }
        return "<prop.list>" + pairs + "</prop.list>";
    };
    PropListReadLimits limits;
    limits.maxOpenKeys = 5;
    // Three sibling lists of three keys: at most 2 + 3 keys are held at once, 11 in all.
    EXPECT_EQ(ReadErrorWith(Document(Pair("a", list(3)) + Pair("b", list(3)) + Pair("c", list(3))),
                            limits),
              "no error");
    // A list of four inside one whose two keys before it are held: 2 + 4 at once.
    EXPECT_THAT(ReadErrorWith(
                    Document(Pair("a", "<prop.list>" + Pair("x", "<true/>") + Pair("z", "<true/>") +
                                           Pair("zz", list(4)) + "</prop.list>")),
                    limits),
                HasSubstr("more than 5 keys in the lists open at once"));
    EXPECT_THAT(ReadErrorWith(Document(Pair("a", list(6))), limits), HasSubstr("more than 5 keys"));
}

}  // namespace

namespace {

TEST_F(PropListEventsFile, ALongStretchWithoutAnElementOrTextIsBoundedToo) {
    // A comment is held whole by the parser and reported to nobody.
    const std::string comment = "<!--" + std::string(600'000, 'c') + "-->";
    const std::string xml = Document(Pair("a", "<true/>") + comment + Pair("b", "<true/>"));
    const File file = Write("comment.plist", xml);
    PropListReadLimits limits;
    limits.maxTextBytes = 1'000'000;
    Recorder recorder;
    ReadPropListFileEvents(file, recorder, std::numeric_limits<std::uintmax_t>::max(), limits);
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"begin ", "a = true", "b = true", "end"}));
    limits.maxTextBytes = 400'000;
    try {
        ReadPropListFileEvents(file, recorder, std::numeric_limits<std::uintmax_t>::max(), limits);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("more than 400000 bytes without an element or text"));
    }
}

}  // namespace
