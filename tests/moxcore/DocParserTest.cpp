/*
 * Feeds small XML documents to the parser from GetParser and checks the events, the returned
 * status and the exceptions that come out. A recording handler turns events into strings in a
 * vector owned by the test, so the results outlive both the handler and the parser that owns it.
 * Other tests cover refused documents, the depth and byte limits, and handlers that throw halfway
 * through a parse.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "moxcore/utility/Error.h"
#include "moxcore/xml/AbstractDocParser.h"

namespace {

using namespace moxcore::xml;
using testing::ElementsAre;

// Records every event as one line, with character data joined per run of text.
class RecordingHandler : public AbstractParseHandler {
public:
    // Keeps references only: the vector, and the flag if one is given, must outlive the handler.
    explicit RecordingHandler(std::vector<std::u16string>& events, bool* destroyed = nullptr)
        : events(events), destroyed(destroyed) {}
    ~RecordingHandler() override {
        if (destroyed != nullptr) {
            *destroyed = true;
        }
    }
    void StartDocument() override { events.push_back(u"begin"); }
    void StartElement(const std::u16string& name, const Attributes& attributes) override {
        std::u16string line = u"<" + name;
        for (const auto& [key, value] : attributes) {
            line += u" " + key + u"=" + value;
        }
        events.push_back(line + u">");
    }
    void EndElement(const std::u16string& name) override { events.push_back(u"</" + name + u">"); }
    void Characters(const std::u16string& text) override {
        // Expat may split a run at a line end or an entity, so "v&amp;w" can come as three calls.
        // Joining them keeps the expected lists independent of where the cuts fall.
        if (!events.empty() && events.back().starts_with(u"text:")) {
            events.back() += text;
        } else {
            events.push_back(u"text:" + text);
        }
    }
    void EndDocument() override { events.push_back(u"end"); }

private:
    std::vector<std::u16string>& events;
    bool* destroyed;
};

std::int32_t ParseWith(const std::string& document, std::vector<std::u16string>& events,
                       const AbstractDocParser::Limits& limits = {}) {
    // The variable has the base type because GetParser takes the pointer by reference and empties
    // it.
    std::unique_ptr<AbstractParseHandler> handler = std::make_unique<RecordingHandler>(events);
    return GetParser(handler, limits)->Parse(document);
}

TEST(DocParser, ReportsEventsWithUTF16NamesAndText) {
    std::vector<std::u16string> events;
    const std::string clip =
        "<?xml version='1.0' encoding='UTF-8'?>\n"
        "<ns:Clip a='1' \xC3\xA9l='v&amp;w'><Source><ProjectPath> /p/S\xC3\xA9q.vireoproj\n"
        "</ProjectPath><ID>x</ID></Source><empty/></ns:Clip>";
    EXPECT_EQ(ParseWith(clip, events), kParseOK);
    // Nothing is trimmed inside an element: the leading space and the line end of ProjectPath both
    // stay. The line end after the declaration lies outside the root and gives no event. An empty
    // element still gives a start and an end.
    EXPECT_THAT(events, ElementsAre(u"begin", u"<ns:Clip a=1 \u00E9l=v&w>", u"<Source>",
                                    u"<ProjectPath>", u"text: /p/S\u00E9q.vireoproj\n",
                                    u"</ProjectPath>", u"<ID>", u"text:x", u"</ID>", u"</Source>",
                                    u"<empty>", u"</empty>", u"</ns:Clip>", u"end"));
}

TEST(DocParser, ReadsTheEncodingTheDeclarationNames) {
    std::vector<std::u16string> events;
    EXPECT_EQ(ParseWith("<?xml version='1.0' encoding='ISO-8859-1'?><a>caf\xE9</a>", events),
              kParseOK);
    // The single byte E9 is e acute in ISO-8859-1 but a broken sequence in UTF-8, so this passes
    // only if the declaration is followed.
    EXPECT_THAT(events, ElementsAre(u"begin", u"<a>", u"text:caf\u00E9", u"</a>", u"end"));
}

TEST(DocParser, GetParserTakesTheHandlerOver) {
    std::vector<std::u16string> events;
    bool destroyed = false;
    std::unique_ptr<AbstractParseHandler> handler =
        std::make_unique<RecordingHandler>(events, &destroyed);
    auto parser = GetParser(handler);
    EXPECT_EQ(handler, nullptr);
    EXPECT_EQ(parser->Parse("<a/>"), kParseOK);
    EXPECT_EQ(parser->Parse("<b/>"), kParseOK);  // a parser can be used again
    // The handler lives as long as the parser, not just for one Parse call, which is why both
    // documents land in the same vector.
    EXPECT_FALSE(destroyed);
    parser.reset();
    EXPECT_TRUE(destroyed);
    EXPECT_THAT(events,
                ElementsAre(u"begin", u"<a>", u"</a>", u"end", u"begin", u"<b>", u"</b>", u"end"));
}

TEST(DocParser, EmptyHandlerIsRefused) {
    std::unique_ptr<AbstractParseHandler> none;
    EXPECT_THROW(GetParser(none), moxcore::utility::Error);
}

struct StatusCase {
    const char* label;
    std::string document;
    std::int32_t status;
};

class DocParserStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(DocParserStatus, StopsWithoutEndDocument) {
    std::vector<std::u16string> events;
    EXPECT_EQ(ParseWith(GetParam().document, events), GetParam().status) << GetParam().label;
    // Reading back() needs at least one event, so this relies on "begin" being recorded even for
    // the empty document.
    EXPECT_NE(events.back(), u"end") << GetParam().label;
}

// Broken syntax gives kParseMalformed, which includes a reference to an entity that was never
// declared. Entity declarations give kParseForbidden, whether internal, external or parameter. The
// expansion case would come to just 16 * 16 = 256 characters, so it is no test of the byte limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocParserStatus,
    testing::Values(
        StatusCase{"empty", "", kParseMalformed},
        StatusCase{"truncated", "<a><b>text", kParseMalformed},
        StatusCase{"mismatched", "<a></b>", kParseMalformed},
        StatusCase{"two roots", "<a/><b/>", kParseMalformed},
        StatusCase{"undefined entity", "<a>&nope;</a>", kParseMalformed},
        StatusCase{"entity expansion bomb",
                   "<!DOCTYPE a [<!ENTITY x 'xxxxxxxxxxxxxxxx'>"
                   "<!ENTITY y '&x;&x;&x;&x;&x;&x;&x;&x;&x;&x;&x;&x;&x;&x;&x;&x;'>]><a>&y;</a>",
                   kParseForbidden},
        StatusCase{"external entity",
                   "<!DOCTYPE a [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><a>&e;</a>",
                   kParseForbidden},
        StatusCase{"parameter entity",
                   "<!DOCTYPE a [<!ENTITY % p SYSTEM 'http://example.invalid/x.dtd'> %p;]><a/>",
                   kParseForbidden}));

TEST(DocParser, DoctypeWithoutEntitiesParses) {
    std::vector<std::u16string> events;
    // A DOCTYPE that merely names an external DTD is accepted; it declares no entity.
    EXPECT_EQ(ParseWith("<!DOCTYPE a SYSTEM 'http://example.invalid/a.dtd'><a/>", events),
              kParseOK);
    EXPECT_THAT(events, ElementsAre(u"begin", u"<a>", u"</a>", u"end"));
}

TEST(DocParser, DepthAndByteLimits) {
    AbstractDocParser::Limits limits;
    // The root counts as depth 1, so <c> at depth 3 still passes and <d> at depth 4 does not.
    limits.maxDepth = 3;
    std::vector<std::u16string> events;
    EXPECT_EQ(ParseWith("<a><b><c/></b></a>", events, limits), kParseOK);
    EXPECT_EQ(ParseWith("<a><b><c><d/></c></b></a>", events, limits), kParseTooDeep);
    // The first document has 3 + 4 + 4 = 11 bytes and is refused, the second has 3 + 1 + 4 = 8 and
    // passes.
    limits.maxBytes = 8;
    EXPECT_EQ(ParseWith("<a>1234</a>", events, limits), kParseTooLarge);
    EXPECT_EQ(ParseWith("<a>1</a>", events, limits), kParseOK);  // exactly the limit
}

TEST(DocParser, DeepNestingWithDefaultLimitsDoesNotOverflow) {
    std::string document;
    // None of the elements is closed, so a parser that read on to the end would report
    // kParseMalformed. Getting kParseTooDeep shows that it stopped at the limit instead of going
    // 200000 levels down.
    for (int i = 0; i < 200000; ++i) {
        document += "<a>";
    }
    // The base class can be used as it is when a test needs no events.
    std::unique_ptr<AbstractParseHandler> handler = std::make_unique<AbstractParseHandler>();
    EXPECT_EQ(GetParser(handler)->Parse(document), kParseTooDeep);
}

// Throws from the element named `failOn`, or from EndDocument when it is "#end".
class ThrowingHandler : public AbstractParseHandler {
public:
    ThrowingHandler(std::u16string failOn, int& elementsSeen)
        : failOn(std::move(failOn)), elementsSeen(elementsSeen) {}
    void StartElement(const std::u16string& name, const Attributes&) override {
        // Counted before the throw, so the element that fails is included in the total.
        ++elementsSeen;
        if (name == failOn) {
            throw std::runtime_error("handler failed");
        }
    }
    void EndDocument() override {
        // The marker cannot clash with an element, as an XML name may not begin with "#".
        if (failOn == u"#end") {
            throw std::logic_error("end failed");
        }
    }

private:
    std::u16string failOn;
    int& elementsSeen;
};

TEST(DocParser, HandlerExceptionStopsTheParseAndIsRethrown) {
    int elementsSeen = 0;
    std::unique_ptr<AbstractParseHandler> handler =
        std::make_unique<ThrowingHandler>(u"b", elementsSeen);
    auto parser = GetParser(handler);
    EXPECT_THROW(parser->Parse("<a><b/><c/><d/></a>"), std::runtime_error);
    // The count covers <a> and <b>; <c> and <d> must not reach the handler after the throw.
    EXPECT_EQ(elementsSeen, 2);
    EXPECT_EQ(parser->Parse("<x/>"), kParseOK);  // the parser recovers for the next document
}

TEST(DocParser, EndDocumentExceptionIsRethrown) {
    int elementsSeen = 0;
    std::unique_ptr<AbstractParseHandler> handler =
        std::make_unique<ThrowingHandler>(u"#end", elementsSeen);
    // EndDocument runs when the whole document has been read, so this exception takes a different
    // path from one thrown at an element. Its type also differs from the one in StartElement, so
    // the two cannot be confused.
    EXPECT_THROW(GetParser(handler)->Parse("<a/>"), std::logic_error);
}

TEST(DocParser, CharactersMayArriveInPiecesButJoinToTheText) {
    std::vector<std::u16string> events;
    const std::string text(100000, 'x');
    EXPECT_EQ(ParseWith("<a>" + text + "&amp;y</a>", events), kParseOK);
    // The five are begin, <a>, one joined text, </a> and end. The assertion stops the test before
    // events[2] is read from a shorter list.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[2], u"text:" + std::u16string(100000, u'x') + u"&y");
}

}  // namespace
