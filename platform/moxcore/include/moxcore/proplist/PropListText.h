#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

namespace moxcore::proplist {

// How a property list's element texts read, for every reader of the storage form: numbers are
// the whole text but the XML white space around it.

inline bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

inline std::string_view TrimXmlSpace(std::string_view text) {
    while (!text.empty() && IsXmlSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsXmlSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

template <typename T>
bool ParseXmlNumber(std::string_view text, T& value) {
    text = TrimXmlSpace(text);
    if (text.empty()) {
        return false;
    }
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace moxcore::proplist
