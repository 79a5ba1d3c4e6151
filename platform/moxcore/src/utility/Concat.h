#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Internal to libmoxcore: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxcore::utility {

// Joins message parts in one allocation. Used instead of chains of operator+, which GCC 12
// at -O3 flags with a false -Wrestrict warning.
inline std::string Concat(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (const std::string_view part : parts) {
        size += part.size();
    }
    std::string joined;
    joined.reserve(size);
    for (const std::string_view part : parts) {
        joined.append(part);
    }
    return joined;
}

}  // namespace moxcore::utility

#pragma GCC visibility pop
