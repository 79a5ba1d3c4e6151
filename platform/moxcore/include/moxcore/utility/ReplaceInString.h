#pragma once

#include <array>
#include <string>

namespace moxcore::utility {

// Replaces every "@0".."@9" in `text` by the value of that index, in one left-to-right pass:
// text that a value brings in is never scanned again. "@" followed by anything but a digit
// stays as it is.
std::u16string ReplaceInString(const std::u16string& text,
                               const std::array<std::u16string, 10>& values);

// Convenience: the first values given, the rest empty.
std::u16string ReplaceInString(const std::u16string& text, const std::u16string& v0,
                               const std::u16string& v1 = {}, const std::u16string& v2 = {});

}  // namespace moxcore::utility
