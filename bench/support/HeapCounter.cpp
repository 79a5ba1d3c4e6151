/*
 * Counts heap use by replacing the global operator new and delete, which all go through one
 * Allocate and Free pair. The pair keeps the live total and its peak in atomics, since threads may
 * allocate at once. The readers return plain snapshots.
 */
#include "support/HeapCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace benchsupport {

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* Allocate(std::size_t size) {
    // malloc(0) may return null, which would be taken for exhaustion here.
    void* pointer = std::malloc(size == 0 ? 1 : size);
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    const std::size_t live = liveBytes += malloc_usable_size(pointer);
    std::size_t peak = peakBytes.load();
    // A failed exchange reloads peak, so the loop ends once another thread has stored a higher
    // mark.
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return pointer;
}

void Free(void* pointer) {
    if (pointer != nullptr) {
        // The size has to be read before the block is freed.
        liveBytes -= malloc_usable_size(pointer);
        std::free(pointer);
    }
}

}  // namespace

std::size_t LiveHeapBytes() {
    return liveBytes.load();
}

std::size_t PeakHeapBytes() {
    return peakBytes.load();
}

void ResetPeakHeapBytes() {
    peakBytes = liveBytes.load();
}

}  // namespace benchsupport

void* operator new(std::size_t size) {
    return benchsupport::Allocate(size);
}
void* operator new[](std::size_t size) {
    return benchsupport::Allocate(size);
}
void operator delete(void* pointer) noexcept {
    benchsupport::Free(pointer);
}
void operator delete[](void* pointer) noexcept {
    benchsupport::Free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    benchsupport::Free(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    benchsupport::Free(pointer);
}
