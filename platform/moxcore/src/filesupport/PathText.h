#pragma once

#include <string>
#include <string_view>

// Internal to libmoxcore: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxcore::filesupport {

// Name handling shared by File and Dir, on UTF-16 paths with '/' separators.

// The last component, trailing separators ignored; "/" for the root itself.
std::u16string LastComponent(std::u16string_view path);
// `parent` joined with `name` by exactly one separator.
std::u16string JoinPath(std::u16string_view parent, std::u16string_view name);

}  // namespace moxcore::filesupport

#pragma GCC visibility pop
