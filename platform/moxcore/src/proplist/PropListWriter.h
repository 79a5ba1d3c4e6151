#pragma once

#include <string>
#include <string_view>

#include "moxcore/proplist/PropList.h"

// Internal to libmoxcore: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxcore::proplist {

// Writes a property list in its XML storage form into one string: CR LF line ends, one element
// a line, no indentation, keys in the map's ascending byte order. Throws Error for a key or text
// that XML cannot carry (ill-formed UTF-8, control characters) and for nesting that the reader
// would refuse, so that everything written reads back.
class PropListWriter {
public:
    std::string Write(const PropList& list);

private:
    void WriteList(const PropList& list, int depth);
    void WriteValue(const std::string& key, const PropValue& value, int depth);
    void WriteUStringElement(const std::u16string& text, const std::string& key);
    void WriteTextElement(std::string_view name, std::string_view text, const std::string& key);
    void WriteEscaped(std::string_view text, const std::string& key);
    void Line(std::string_view text);

    std::string out;
    std::string scratch;
};

}  // namespace moxcore::proplist

#pragma GCC visibility pop
