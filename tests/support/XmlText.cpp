/*
 * Escapes text for XML by calling moxcore's escaper in its kMarkupOnly mode.
 */
#include "support/XmlText.h"

#include "moxcore/xml/XmlEscape.h"

namespace testsupport {

std::string EscapeXmlText(std::string_view text) {
    return moxcore::xml::XmlEscaped(text, moxcore::xml::XmlPlace::kMarkupOnly);
}

}  // namespace testsupport
