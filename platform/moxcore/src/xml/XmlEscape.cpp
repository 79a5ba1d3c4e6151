#include "moxcore/xml/XmlEscape.h"

namespace moxcore::xml {

void AppendXmlEscaped(std::string& out, std::string_view text, XmlPlace place) {
    const bool anywhere = place == XmlPlace::kAnywhere;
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
                out += anywhere ? "&quot;" : "\"";
                break;
            case '\'':
                out += anywhere ? "&apos;" : "'";
                break;
            case '\r':
                out += anywhere ? "&#13;" : "\r";
                break;
            default:
                out += c;
        }
    }
}

std::string XmlEscaped(std::string_view text, XmlPlace place) {
    std::string out;
    out.reserve(text.size());
    AppendXmlEscaped(out, text, place);
    return out;
}

}  // namespace moxcore::xml
