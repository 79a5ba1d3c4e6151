#pragma once

#include <string>
#include <string_view>

namespace moxcore::xml {

// Where escaped text is to stand in an XML document.
enum class XmlPlace {
    // Character data only: '&', '<' and '>' become entities, everything else stays as it is.
    kCharacterData,
    // Anywhere, attribute values in either quote included: the five characters XML reserves
    // ('&', '<', '>', '"', '\'') become entities, and a carriage return becomes "&#13;", which
    // a reader gives back as it was (a raw one reads back as a line feed, or in an attribute
    // as a space).
    kAnywhere,
};

// Appends `text` to `out`, escaped for `place`. The text is taken as bytes: it is for the
// caller to check that it is UTF-8 and holds no character XML cannot carry.
void AppendXmlEscaped(std::string& out, std::string_view text, XmlPlace place);
std::string XmlEscaped(std::string_view text, XmlPlace place);

}  // namespace moxcore::xml
