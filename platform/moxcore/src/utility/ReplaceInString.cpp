/*
 * Fills the markers @0 to @9 from ten values in one pass, so a marker inside an inserted value is
 * not expanded.
 */
#include "moxcore/utility/ReplaceInString.h"

namespace moxcore::utility {

std::u16string ReplaceInString(const std::u16string& text,
                               const std::array<std::u16string, 10>& values) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only one digit counts: "@12" gives values[1] followed by "2". An @ at the end is copied
        // as it is.
        const bool marker =
            text[i] == u'@' && i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9';
        if (marker) {
            out += values[text[i + 1] - u'0'];
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::u16string ReplaceInString(const std::u16string& text, const std::u16string& v0,
                               const std::u16string& v1, const std::u16string& v2) {
    return ReplaceInString(text, std::array<std::u16string, 10>{v0, v1, v2});
}

}  // namespace moxcore::utility
