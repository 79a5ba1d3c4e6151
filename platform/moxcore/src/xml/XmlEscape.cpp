/*
 * Replaces characters that an XML parser would misread or normalise with references, byte by byte,
 * into the caller's string or a new one.
 */
#include "moxcore/xml/XmlEscape.h"

namespace moxcore::xml {

// `text` must not view `out`, whose buffer may move as it grows.
void AppendXmlEscaped(std::string& out, std::string_view text, XmlPlace place) {
    const bool reserved = place != XmlPlace::kMarkupOnly;
    const bool attribute = place == XmlPlace::kAttribute;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += reserved ? "&quot;" : "\"";
                break;
            case '\'':
                out += reserved ? "&apos;" : "'";
                break;
            // A parser reads a literal carriage return as a line feed; the reference survives.
            case '\r':
                out += reserved ? "&#13;" : "\r";
                break;
            // Parsers turn literal line feeds and tabs in attribute values into spaces.
            case '\n':
                out += attribute ? "&#10;" : "\n";
                break;
            case '\t':
                out += attribute ? "&#9;" : "\t";
                break;
            default:
                out += c;
        }
    }
}

std::string XmlEscaped(std::string_view text, XmlPlace place) {
    std::string out;
    // Only a lower bound: "a<b" grows from 3 bytes to 6.
    out.reserve(text.size());
    AppendXmlEscaped(out, text, place);
    return out;
}

}  // namespace moxcore::xml
