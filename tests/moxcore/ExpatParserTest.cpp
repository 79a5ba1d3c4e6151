// The expat owner and the bare hardened parser: their hardening, its chunked feed, and exceptions
// kept out of expat.
#include <expat.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/Error.h"
#include "moxcore/xml/AbstractDocParser.h"
#include "moxcore/xml/HardenedExpat.h"
#include "xml/ExpatParser.h"

namespace {

using moxcore::xml::ExpatEvents;
using moxcore::xml::ExpatParser;
using testing::ElementsAre;
using testing::HasSubstr;
using Status = ExpatParser::Status;

// Records each event as one line, joining the pieces of a run of text; `onEvent` runs after
// each record, so that a test can throw or stop at a chosen event.
class Recorder : public ExpatEvents {
public:
    // Expat passes names and values in turn, ended by a null pointer, so the loop steps by two and
    // tests the name alone.
    void StartElement(const char* name, const char** attributes) override {
        std::string line = std::string("<") + name;
        for (const char** a = attributes; a[0] != nullptr; a += 2) {
            line += std::string(" ") + a[0] + "=" + a[1];
        }
        Record(line + ">");
    }
    void EndElement(const char* name) override { Record(std::string("</") + name + ">"); }
    // The view is copied straight away, because expat's buffer is valid just for the duration of
    // the call.
    void Characters(std::string_view text) override {
        if (!lines.empty() && lines.back().starts_with("text:")) {
            lines.back() += text;
            // A joined piece notifies too, and onEvent then sees the whole line so far rather than
            // the new piece.
            Notify();
        } else {
            Record("text:" + std::string(text));
        }
    }

    std::vector<std::string> lines;
    // Left empty by tests that only record. It is called after the line is stored, so an event
    // that throws or stops still shows in `lines`.
    std::function<void(const std::string&)> onEvent;

private:
    void Record(std::string line) {
        lines.push_back(std::move(line));
        Notify();
    }
    void Notify() {
        if (onEvent) {
            onEvent(lines.back());
        }
    }
};

// Not derived from std::exception, with a payload: what arrives must be this very object's copy.
struct HandlerFault {
    std::string where;
    std::vector<int> payload;
};

const std::string kMultibyte =  // e acute (2 bytes), euro (3), clapper board (4)
    "<?xml version='1.0'?><r n='\xC3\xA9'>caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAC</r>";

TEST(ExpatParser, WholeDocumentReportsUTF8Events) {
    Recorder events;
    ExpatParser parser(events);
    EXPECT_EQ(parser.ParseAll(kMultibyte), Status::Ok);
    EXPECT_THAT(
        events.lines,
        ElementsAre("<r n=\xC3\xA9>", "text:caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAC", "</r>"));
}

TEST(ExpatParser, EverySplitIntoTwoFeedsGivesTheSameEvents) {
    Recorder whole;
    ExpatParser(whole).ParseAll(kMultibyte);
    // Every cut, including those inside each multibyte character and inside the declaration.
    for (std::size_t cut = 0; cut <= kMultibyte.size(); ++cut) {
        Recorder events;
        ExpatParser parser(events);
        // A feed that is not the last must return Ok even when it ends in the middle of a
        // character; the parser holds the partial bytes until the next one.
        EXPECT_EQ(parser.Feed(std::string_view(kMultibyte).substr(0, cut), false), Status::Ok);
        EXPECT_EQ(parser.Feed(std::string_view(kMultibyte).substr(cut), true), Status::Ok);
        EXPECT_EQ(events.lines, whole.lines) << "cut at byte " << cut;
    }
}

TEST(ExpatParser, OneByteFeedsOfADeclaredEncodingDecode) {
    // The declaration arrives in pieces as well, so the encoding has to take effect after it was
    // read one byte at a time.
    const std::string latin1 = "<?xml version='1.0' encoding='ISO-8859-1'?><a>caf\xE9</a>";
    Recorder events;
    ExpatParser parser(events);
    for (std::size_t i = 0; i < latin1.size(); ++i) {
        ASSERT_EQ(parser.Feed(latin1.substr(i, 1), false), Status::Ok) << "byte " << i;
    }
    // An empty last feed adds no bytes but tells the parser that the document is complete.
    EXPECT_EQ(parser.Feed({}, true), Status::Ok);
    EXPECT_THAT(events.lines, ElementsAre("<a>", "text:caf\xC3\xA9", "</a>"));
}

TEST(ExpatParser, TruncatedDocumentIsMalformedOnlyAtTheLastFeed) {
    Recorder events;
    ExpatParser parser(events);
    // Open elements are no error yet, since later feeds could still close them.
    EXPECT_EQ(parser.Feed("<a><b>te", false), Status::Ok);
    EXPECT_EQ(parser.Feed("xt", true), Status::Malformed);
    EXPECT_EQ(parser.Line(), 1u);
    EXPECT_FALSE(parser.ErrorText().empty());
}

TEST(ExpatParser, MalformedReportsWhereItFailed) {
    Recorder events;
    ExpatParser parser(events);
    EXPECT_EQ(parser.ParseAll("<a>\n<b>\n  </c></a>"), Status::Malformed);
    // Lines and columns both count from one. The third line is two spaces, "<", "/" and then "c",
    // which puts the name in column 5.
    EXPECT_EQ(parser.Line(), 3u);
    EXPECT_EQ(parser.Column(), 5u);  // expat points at the mismatched name
    EXPECT_THAT(std::string(parser.ErrorText()), HasSubstr("mismatched tag"));
    // Feeding the tag that would have been right does not revive the parser; the first failure is
    // returned again.
    EXPECT_EQ(parser.Feed("</b>", true), Status::Malformed);  // a failure stays
}

struct ThrowCase {
    const char* label;
    const char* throwAt;  // the recorded line whose event throws
    // The lines expected in total, ending with the one whose event threw.
    std::vector<std::string> seen;
};

class ExpatParserThrow : public testing::TestWithParam<ThrowCase> {};

TEST_P(ExpatParserThrow, ExceptionArrivesIntactAndNothingFollowsIt) {
    Recorder events;
    // Throws from inside an expat callback. Expat is C code that an exception must not unwind
    // through, so the parser has to hold the exception and rethrow it once expat has returned.
    events.onEvent = [&](const std::string& line) {
        if (line == GetParam().throwAt) {
            throw HandlerFault{line, {1, 2, 3}};
        }
    };
    ExpatParser parser(events);
    const std::string document = "<a><b>text</b><c/><d/></a>";
    try {
        // The catch below matches the exact type, so an exception that was wrapped or converted on
        // the way would fail the test.
        parser.ParseAll(document);
        FAIL() << "no exception";
    } catch (const HandlerFault& fault) {
        EXPECT_EQ(fault.where, GetParam().throwAt);
        EXPECT_THAT(fault.payload, ElementsAre(1, 2, 3));
    }
    // Events after the throwing one, such as <d/>, must be missing even though they stood in the
    // same buffer.
    EXPECT_EQ(events.lines, GetParam().seen);
    // The exception comes out once; the parse stays stopped and reports nothing more.
    EXPECT_EQ(parser.Feed("<e/>", true), Status::Stopped);
    EXPECT_EQ(events.lines, GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(
    Events, ExpatParserThrow,
    testing::Values(ThrowCase{"start", "<b>", {"<a>", "<b>"}},
                    ThrowCase{"text", "text:text", {"<a>", "<b>", "text:text"}},
                    ThrowCase{"end", "</b>", {"<a>", "<b>", "text:text", "</b>"}},
                    // <c/> is one expat call for both events: the end must not be delivered.
                    ThrowCase{"empty element", "<c>", {"<a>", "<b>", "text:text", "</b>", "<c>"}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "empty
        // element" becomes "empty_element".
        std::string name = info.param.label;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(ExpatParser, StdExceptionFromALaterFeedKeepsItsType) {
    Recorder events;
    events.onEvent = [](const std::string& line) {
        if (line == "<late>") {
            throw std::out_of_range("late");
        }
    };
    ExpatParser parser(events);
    // The first feed succeeds by itself. The exception comes out of the feed that reached the
    // throwing element, and still as out_of_range rather than as a plain std::exception.
    EXPECT_EQ(parser.Feed("<a><early/>", false), Status::Ok);
    EXPECT_THROW(parser.Feed("<late/></a>", true), std::out_of_range);
}

TEST(ExpatParser, StopFromAnEventEndsTheParse) {
    Recorder events;
    ExpatParser parser(events);
    // Set after the parser is built, because the lambda needs it to call Stop from within its own
    // event.
    events.onEvent = [&](const std::string& line) {
        if (line == "<stop>") {
            parser.Stop();
        }
    };
    EXPECT_EQ(parser.ParseAll("<a><stop/><after/></a>"), Status::Stopped);
    // Stopping in the start event also holds back the end of the same empty element, so "</stop>"
    // is absent as well as <after>.
    EXPECT_THAT(events.lines, ElementsAre("<a>", "<stop>"));
}

struct RefusedCase {
    const char* label;
    std::string document;
};

class ExpatParserRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(ExpatParserRefuses, ForbiddenBeforeAnyExpansion) {
    Recorder events;
    ExpatParser parser(events);
    EXPECT_EQ(parser.ParseAll(GetParam().document), Status::Forbidden);
    // Refused in the DOCTYPE, so the document element is never even started.
    EXPECT_THAT(events.lines, testing::IsEmpty());
}

// A bare parser, handled by a reader of its own, drawn from the same hardening.
struct BareReader {
    // The handlers here get the parser itself as their first argument, not the user data that
    // expat passes by default. The reader is therefore fetched through XML_GetUserData, and this
    // relies on the setup in MakeHardenedExpatParser.
    static BareReader& Of(void* parser) {
        return *static_cast<BareReader*>(XML_GetUserData(static_cast<XML_Parser>(parser)));
    }
    static void XMLCALL Start(void* parser, const XML_Char* name, const XML_Char**) {
        Of(parser).lines.push_back(std::string("<") + name + ">");
    }
    // Ends are not recorded, so the expected lists hold starts and text alone.
    static void XMLCALL End(void*, const XML_Char*) {}
    static void XMLCALL Text(void* parser, const XML_Char* text, int length) {
        // Expat's text has no terminating zero, so the length is needed to build the string.
        Of(parser).lines.push_back("text:" + std::string(text, std::size_t(length)));
    }

    // Whether expat took the whole document.
    bool Parse(const std::string& document) {
        const moxcore::xml::ExpatParserHandle parser = moxcore::xml::MakeHardenedExpatParser();
        // Must be set before XML_Parse, since the handlers look up their reader at the first
        // event.
        XML_SetUserData(parser.get(), this);
        XML_SetElementHandler(parser.get(), &Start, &End);
        XML_SetCharacterDataHandler(parser.get(), &Text);
        // The closing 1 marks this as the last chunk, so an unfinished document fails here too.
        return XML_Parse(parser.get(), document.data(), static_cast<int>(document.size()), 1) ==
               XML_STATUS_OK;
    }

    std::vector<std::string> lines;
};

TEST_P(ExpatParserRefuses, ByABareHardenedParserToo) {
    BareReader reader;
    // There is no Status at this level; a refusal shows as XML_Parse not returning XML_STATUS_OK.
    EXPECT_FALSE(reader.Parse(GetParam().document));
    EXPECT_THAT(reader.lines, testing::IsEmpty());
}

TEST(ExpatParser, ABareHardenedParserGivesItsHandlersTheirReaderAndDecodes) {
    BareReader reader;
    // An element declaration in the DOCTYPE is allowed, unlike the entity declarations in the
    // refused documents. The byte E9 reaches the handler as the UTF-8 pair C3 A9.
    EXPECT_TRUE(
        reader.Parse("<?xml version='1.0' encoding='ISO-8859-1'?>"
                     "<!DOCTYPE a [<!ELEMENT a ANY>]><a>caf\xE9</a>"));
    EXPECT_THAT(reader.lines, ElementsAre("<a>", "text:caf\xC3\xA9"));
}

// Each document runs through both tests of the suite, the owning parser and the bare one. Fully
// expanded, the first would be more than a billion characters, so it has to be refused at its
// declarations. The unparsed entity would never be expanded at all, yet declaring it is enough.
// The labels already use underscores and can serve as test names unchanged.
INSTANTIATE_TEST_SUITE_P(
    Documents, ExpatParserRefuses,
    testing::Values(
        RefusedCase{"billion_laughs",
                    "<?xml version='1.0'?><!DOCTYPE lolz [<!ENTITY lol 'lol'>"
                    "<!ENTITY lol1 '&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;'>"
                    "<!ENTITY lol2 '&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;'>"
                    "<!ENTITY lol3 '&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;'>"
                    "<!ENTITY lol4 '&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;'>"
                    "<!ENTITY lol5 '&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;'>"
                    "<!ENTITY lol6 '&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;'>"
                    "<!ENTITY lol7 '&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;'>"
                    "<!ENTITY lol8 '&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;'>"
                    "<!ENTITY lol9 '&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;'>"
                    "]><lolz>&lol9;</lolz>"},
        RefusedCase{"external_general_entity",
                    "<!DOCTYPE a [<!ENTITY e SYSTEM 'file:///etc/hostname'>]><a>&e;</a>"},
        RefusedCase{"parameter_entity",
                    "<!DOCTYPE a [<!ENTITY % p SYSTEM 'file:///etc/hostname'> %p;]><a/>"},
        RefusedCase{"unparsed_entity",
                    "<!DOCTYPE a [<!NOTATION n SYSTEM 'x'><!ENTITY u SYSTEM 'y' NDATA n>]><a/>"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ExpatParser, ExternalDTDIsNeverRead) {
    const auto dtd = std::filesystem::temp_directory_path() / "moxcore-expat-test.dtd";
    // The DTD really exists and defines the entity, so a parser that opened it would put SECRET
    // into the events.
    std::ofstream(dtd) << "<!ENTITY secret 'SECRET'>";
    Recorder events;
    ExpatParser parser(events);
    // The status is ignored on purpose: the test asks only what text came through.
    parser.ParseAll("<!DOCTYPE a SYSTEM 'file://" + dtd.string() + "'><a>&secret;</a>");
    for (const std::string& line : events.lines) {
        EXPECT_THAT(line, testing::Not(HasSubstr("SECRET")));
    }
    std::filesystem::remove(dtd);
}

// Collects the text of <ustring> elements as the SAX parser hands it to its handler.
class TextOfSAX : public moxcore::xml::AbstractParseHandler {
public:
    explicit TextOfSAX(std::u16string& text) : text(text) {}
    void StartElement(const std::u16string& name, const moxcore::xml::Attributes&) override {
        // Starting any other element switches collection off, so the text of <key> is left out.
        inside = name == u"ustring";
    }
    void EndElement(const std::u16string&) override { inside = false; }
    void Characters(const std::u16string& piece) override {
        if (inside) {
            // Appended rather than assigned, as one element's text may arrive in several pieces.
            text += piece;
        }
    }

private:
    std::u16string& text;
    bool inside = false;
};

struct EncodingCase {
    const char* label;
    std::string declaration;  // the bytes before <prop.map>
    std::string value;        // the <ustring> content, in the declared encoding
    std::u16string expected;
};

// The SAX parser and the property-list reader must read one document the same way.
class BothReadersAgree : public testing::TestWithParam<EncodingCase> {};

TEST_P(BothReadersAgree, OnTheDocumentsEncoding) {
    const EncodingCase& c = GetParam();
    const std::string body = "<prop.map><prop.list><prop.pair><key>k</key><ustring>" + c.value +
                             "</ustring></prop.pair></prop.list></prop.map>";
    // The declaration has to come first in the document. When it is empty, XML's default of UTF-8
    // applies.
    const std::string document = c.declaration + body;

    const auto list = moxcore::proplist::ReadPropList(document);
    // An assertion, not an expectation, because the next line dereferences the pointer.
    ASSERT_NE(list.GetUString("k"), nullptr);
    EXPECT_EQ(*list.GetUString("k"), c.expected);

    // Declared before the handler, which writes into it by reference throughout the parse.
    std::u16string text;
    std::unique_ptr<moxcore::xml::AbstractParseHandler> handler = std::make_unique<TextOfSAX>(text);
    EXPECT_EQ(moxcore::xml::GetParser(handler)->Parse(document), moxcore::xml::kParseOK);
    EXPECT_EQ(text, c.expected);
}

// The first three cases give the same word from different bytes: e acute is C3 A9 in UTF-8 and E9
// in ISO-8859-1. The US-ASCII case uses plain letters, as that encoding has no accented ones.
INSTANTIATE_TEST_SUITE_P(
    Encodings, BothReadersAgree,
    testing::Values(EncodingCase{"undeclared_utf8", "", "caf\xC3\xA9", u"caf\u00E9"},
                    EncodingCase{"declared_utf8", "<?xml version='1.0' encoding='UTF-8'?>",
                                 "caf\xC3\xA9", u"caf\u00E9"},
                    EncodingCase{"declared_latin1", "<?xml version='1.0' encoding='ISO-8859-1'?>",
                                 "caf\xE9", u"caf\u00E9"},
                    EncodingCase{"declared_ascii", "<?xml version='1.0' encoding='US-ASCII'?>",
                                 "cafe", u"cafe"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(BothReadersAgreeOnRefusal, AnEncodingExpatDoesNotKnow) {
    const std::string document =
        "<?xml version='1.0' encoding='EBCDIC-XYZ'?><prop.map><prop.list/></prop.map>";
    // The two readers refuse in different ways: this one throws, while the SAX parser returns a
    // status.
    EXPECT_THROW(moxcore::proplist::ReadPropList(document), moxcore::utility::Error);
    std::unique_ptr<moxcore::xml::AbstractParseHandler> handler =
        std::make_unique<moxcore::xml::AbstractParseHandler>();
    EXPECT_EQ(moxcore::xml::GetParser(handler)->Parse(document), moxcore::xml::kParseMalformed);
}

// A UTF-16 document with its byte order mark: a reader that forced UTF-8 would refuse it.
TEST(BothReadersAgreeOnUTF16, WithItsByteOrderMark) {
    const std::u16string body =
        u"<prop.map><prop.list><prop.pair><key>k</key><ustring>\u00E9\u20AC</ustring>"
        u"</prop.pair></prop.list></prop.map>";
    std::string document = "\xFF\xFE";  // little-endian
    for (const char16_t unit : body) {
        // Low byte first, to match the mark: U+20AC is written as AC, then 20. There is no XML
        // declaration, so the mark alone tells the readers the encoding.
        document += static_cast<char>(unit & 0xFF);
        document += static_cast<char>(unit >> 8);
    }
    const auto list = moxcore::proplist::ReadPropList(document);
    ASSERT_NE(list.GetUString("k"), nullptr);
    EXPECT_EQ(*list.GetUString("k"), u"\u00E9\u20AC");
    std::u16string text;
    std::unique_ptr<moxcore::xml::AbstractParseHandler> handler = std::make_unique<TextOfSAX>(text);
    EXPECT_EQ(moxcore::xml::GetParser(handler)->Parse(document), moxcore::xml::kParseOK);
    EXPECT_EQ(text, u"\u00E9\u20AC");
}

}  // namespace
