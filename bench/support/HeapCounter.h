#pragma once

#include <cstddef>

namespace benchsupport {

// Live heap bytes and their high-water mark, counted by this library's replacement of the
// global operator new and delete (usable sizes, so what the allocator really hands out). A
// benchmark that links the library counts every allocation of its process, the platform
// libraries' included.
std::size_t LiveHeapBytes();
std::size_t PeakHeapBytes();
// Starts the high-water mark again from the bytes live now.
void ResetPeakHeapBytes();

}  // namespace benchsupport
