#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

// Internal to libvell: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace vell::sharedui {

// Changes a file that other programs write too, without a lock they would respect: `edit` turns
// the file's text (empty for a file that is missing) into the new text, or fails with a reason.
// The new text replaces the file atomically, and only if the file is still the one that was
// read; when another writer replaced it meanwhile, the edit is made again on that writer's
// text, so no writer's change is lost. The file keeps its mode and owner; a symbolic link stays
// and its target is written; a missing file is made private to its owner, with its folder. A
// file that is not a regular file, larger than `maxBytes`, or that nobody may write (0400) is
// left alone: false, with the reason in `error`.
using TextEdit = std::function<bool(std::string& text, std::string& error)>;
bool EditSharedFile(const std::filesystem::path& path, std::size_t maxBytes, const TextEdit& edit,
                    std::string& error);

}  // namespace vell::sharedui

#pragma GCC visibility pop
