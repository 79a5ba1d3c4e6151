#pragma once

#include <string>

// Internal to libvell: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace vell::sharedui {

// A path in the form a settings list stores it. A name the file system holds is bytes; one that
// is not valid UTF-8 has escapes (lone surrogates) in its UTF-16 path, which no property list
// can carry. Such a path is stored as its file URI instead ("file:///tmp/caf%E9"), which reads
// back to the same bytes; every other path is stored as it is. A stored absolute path starts
// with "/", so the two never meet.
std::u16string PathForSettings(const std::u16string& path);
// The path a stored text names: the text itself, or the path of a file URI.
std::u16string PathFromSettings(const std::u16string& stored);

}  // namespace vell::sharedui

#pragma GCC visibility pop
