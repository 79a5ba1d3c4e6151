#pragma once

#include <atomic>
#include <boost/intrusive_ptr.hpp>
#include <cstdint>

namespace moxcore::utility {

// Base of every reference-counted toolkit object, held through boost::intrusive_ptr.
//
// The count changes atomically. Releasing the last reference deletes the object through its
// virtual destructor unless one of the two keep-alive flags is set: `static` marks an object
// whose storage is not the heap's (a stack or member object), `deleting` marks one whose
// destruction is already under way (so references taken and dropped by its own destructor do
// not delete it twice).
class RefCountedObject {
public:
    RefCountedObject(const RefCountedObject&) = delete;
    RefCountedObject& operator=(const RefCountedObject&) = delete;

    void AddRef() const noexcept;
    void Release() const noexcept;
    std::int32_t GetRefCount() const noexcept;

    void SetStatic(bool value) noexcept;
    bool IsStatic() const noexcept;
    bool IsDeleting() const noexcept;

protected:
    RefCountedObject() = default;
    virtual ~RefCountedObject();

private:
    mutable std::atomic<std::int32_t> refCount{0};
    mutable std::atomic<std::uint8_t> flags{0};
};

// boost::intrusive_ptr support, found by argument-dependent lookup.
inline void intrusive_ptr_add_ref(const RefCountedObject* object) {
    object->AddRef();
}
inline void intrusive_ptr_release(const RefCountedObject* object) {
    object->Release();
}

// A reference that keeps `object` alive for the rest of a call that may drop the last other
// reference to it (a handler that closes its own window, an entry whose expansion rebuilds the
// tree). Empty for an object that nobody holds yet: adopting a fresh object here would delete
// it when this reference goes.
template <typename T>
boost::intrusive_ptr<T> RetainIfOwned(T* object) {
    return boost::intrusive_ptr<T>(object != nullptr && object->GetRefCount() > 0 ? object
                                                                                  : nullptr);
}

}  // namespace moxcore::utility
