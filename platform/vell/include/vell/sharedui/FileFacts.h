#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vell::sharedui {

// What the file browser's columns tell of an entry: when it was last modified (seconds since
// the epoch) and, for a file, its size in bytes. Either is absent when the entry cannot be
// read (gone, no permission).
struct FileFacts {
    std::optional<std::int64_t> modified;
    std::optional<std::uintmax_t> size;
};

// Reads them from the file system, following a link as opening the entry would.
FileFacts ReadFileFacts(const std::filesystem::path& path, bool isFolder);

// The Modified column's text, as the desktop shows it: the time of day for a time today
// (local time), else the date, in the user's language's format.
std::u16string ModifiedText(std::int64_t modified, std::int64_t now);
// The Size column's text: bytes below a thousand, else kB, MB, GB or TB with one decimal.
std::u16string SizeText(std::uintmax_t size);

}  // namespace vell::sharedui
