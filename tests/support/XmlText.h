#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// `text` as XML character data: '&', '<' and '>' as entities, everything else as it is.
std::string EscapeXmlText(std::string_view text);

}  // namespace testsupport
