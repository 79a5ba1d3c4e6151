/*
 * Splits and joins '/'-separated paths purely as text, without asking the file system.
 */
#include "filesupport/PathText.h"

namespace moxcore::filesupport {

std::u16string LastComponent(std::u16string_view path) {
    const std::size_t end = path.find_last_not_of(u'/');
    if (end == std::u16string_view::npos) {
        return path.empty() ? std::u16string() : std::u16string(u"/");
    }
    // For "/a/b//", `end` is 3 and `slash` is 2, which gives "b".
    const std::size_t slash = path.rfind(u'/', end);
    const std::size_t start = slash == std::u16string_view::npos ? 0 : slash + 1;
    return std::u16string(path.substr(start, end + 1 - start));
}

std::u16string JoinPath(std::u16string_view parent, std::u16string_view name) {
    std::u16string joined(parent);
    // An empty parent adds no separator, so the name stays relative.
    if (!joined.empty() && joined.back() != u'/') {
        joined.push_back(u'/');
    }
    joined.append(name);
    return joined;
}

}  // namespace moxcore::filesupport
