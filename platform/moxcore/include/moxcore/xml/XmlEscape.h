#pragma once

#include <string>
#include <string_view>

namespace moxcore::xml {

// Where escaped text is to stand in an XML document, and so what must be escaped for a reader
// to give it back as it was.
enum class XmlPlace {
    // Character data, the least: '&', '<' and '>' become entities, everything else stays.
    kMarkupOnly,
    // Character data, byte for byte: the five characters XML reserves ('&', '<', '>', '"',
    // '\'') become entities, and a carriage return "&#13;" (a raw one reads back as a line feed).
    kText,
    // An attribute value in either quote: as kText, and a line feed and a tab as "&#10;" and
    // "&#9;", which a reader would otherwise turn into spaces.
    kAttribute,
};

// Appends `text` to `out`, escaped for `place`. The text is taken as bytes: it is for the
// caller to check that it is UTF-8 and holds no character XML cannot carry.
void AppendXmlEscaped(std::string& out, std::string_view text, XmlPlace place);
std::string XmlEscaped(std::string_view text, XmlPlace place);

}  // namespace moxcore::xml
