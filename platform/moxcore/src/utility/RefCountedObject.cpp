/*
 * Counts references to a shared object and deletes it when the last one is released, unless it is
 * marked static. The count and the flags are separate atomics: Release lowers the count first, and
 * only a call that reaches zero consults the flags.
 */
#include "moxcore/utility/RefCountedObject.h"

namespace moxcore::utility {

namespace {
constexpr std::uint8_t kStaticFlag = 1;
constexpr std::uint8_t kDeletingFlag = 2;
}  // namespace

RefCountedObject::~RefCountedObject() = default;

void RefCountedObject::AddRef() const noexcept {
    refCount.fetch_add(1, std::memory_order_relaxed);
}

void RefCountedObject::Release() const noexcept {
    // fetch_sub returns the old count, so 1 means this call reached zero.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        return;
    }
    // Setting the deleting flag and testing both flags in one step means that only one
    // release can ever start the destruction.
    const std::uint8_t before = flags.fetch_or(kDeletingFlag, std::memory_order_acq_rel);
    if ((before & (kStaticFlag | kDeletingFlag)) != 0) {
        // A static object outlives a zero count; the flag set above is taken back so that a later
        // release can still delete it.
        if ((before & kDeletingFlag) == 0) {
            flags.fetch_and(std::uint8_t(~kDeletingFlag), std::memory_order_acq_rel);
        }
        return;
    }
    delete this;
}

std::int32_t RefCountedObject::GetRefCount() const noexcept {
    return refCount.load(std::memory_order_acquire);
}

void RefCountedObject::SetStatic(bool value) noexcept {
    if (value) {
        flags.fetch_or(kStaticFlag, std::memory_order_acq_rel);
    } else {
        flags.fetch_and(std::uint8_t(~kStaticFlag), std::memory_order_acq_rel);
    }
}

bool RefCountedObject::IsStatic() const noexcept {
    return (flags.load(std::memory_order_acquire) & kStaticFlag) != 0;
}

bool RefCountedObject::IsDeleting() const noexcept {
    return (flags.load(std::memory_order_acquire) & kDeletingFlag) != 0;
}

}  // namespace moxcore::utility
