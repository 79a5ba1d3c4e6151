// The one XML escape the libraries share: what each place escapes, and that the parser reads
// back what was escaped for its place.
#include <gtest/gtest.h>

#include <string>

#include "moxcore/xml/XmlEscape.h"
#include "xml/ExpatParser.h"

namespace {

using moxcore::xml::XmlEscaped;
using moxcore::xml::XmlPlace;

TEST(XmlEscapeTest, EachPlaceEscapesItsCharacters) {
    const struct Case {
        std::string text;
        std::string markupOnly;
        std::string inText;
        std::string inAttribute;
    } cases[] = {
        {"", "", "", ""},
        {"plain S\xC3\xA9q", "plain S\xC3\xA9q", "plain S\xC3\xA9q", "plain S\xC3\xA9q"},
        {"a&b<c>d", "a&amp;b&lt;c&gt;d", "a&amp;b&lt;c&gt;d", "a&amp;b&lt;c&gt;d"},
        {"&amp;", "&amp;amp;", "&amp;amp;", "&amp;amp;"},
        {"\"q\" 'a'", "\"q\" 'a'", "&quot;q&quot; &apos;a&apos;", "&quot;q&quot; &apos;a&apos;"},
        {"one\r\ntwo\tthree", "one\r\ntwo\tthree", "one&#13;\ntwo\tthree",
         "one&#13;&#10;two&#9;three"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XmlEscaped(c.text, XmlPlace::kMarkupOnly), c.markupOnly) << c.text;
        EXPECT_EQ(XmlEscaped(c.text, XmlPlace::kText), c.inText) << c.text;
        EXPECT_EQ(XmlEscaped(c.text, XmlPlace::kAttribute), c.inAttribute) << c.text;
    }
}

// What the library's parser hands back for a document: the text of <t> and the value of its
// one attribute.
class ReadBack : public moxcore::xml::ExpatEvents {
public:
    void StartElement(const char*, const char** attributes) override {
        if (attributes[0] != nullptr) {
            attribute = attributes[1];
        }
    }
    void EndElement(const char*) override {}
    void Characters(std::string_view piece) override { text += piece; }

    std::string text;
    std::string attribute;
};

ReadBack Parse(const std::string& document) {
    ReadBack back;
    moxcore::xml::ExpatParser parser(back);
    EXPECT_EQ(parser.ParseAll(document), moxcore::xml::ExpatParser::Status::Ok) << document;
    return back;
}

// Text escaped for its place reads back as it was: as character data, and as an attribute
// value in either quote.
TEST(XmlEscapeTest, WhatIsEscapedForItsPlaceReadsBackAsItWas) {
    const std::string text = "<a href=\"x\">&amp; 'y'\r\nline\tend\r";
    const std::string inText = XmlEscaped(text, XmlPlace::kText);
    const std::string inAttribute = XmlEscaped(text, XmlPlace::kAttribute);
    for (const char quote : {'"', '\''}) {
        const ReadBack back =
            Parse(std::string("<t v=") + quote + inAttribute + quote + ">" + inText + "</t>");
        EXPECT_EQ(back.text, text) << quote;
        EXPECT_EQ(back.attribute, text) << quote;
    }
}

}  // namespace
