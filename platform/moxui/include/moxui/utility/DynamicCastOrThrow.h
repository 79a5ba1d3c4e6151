#pragma once

#include <boost/intrusive_ptr.hpp>

namespace moxui::utility {

// Throws the core library's invalid-type-conversion error:
// moxcore::utility::ThrowError(1, "$$$/mox/utility/Error/InvalidTypeConversion=Invalid type
// conversion.", 105, 21, true).
[[noreturn]] void ThrowInvalidTypeConversion();

// dynamic_cast to T*, throwing the invalid-type-conversion error when `pointer` is null or not
// a T. Lives in moxui::utility; moxui::ui::MessageFunctionAdapter and the dialogs' typed
// lookups use it.
template <typename T, typename U>
T* DynamicCastOrThrow(U* pointer) {
    T* result = dynamic_cast<T*>(pointer);
    if (result == nullptr) {
        ThrowInvalidTypeConversion();
    }
    return result;
}

// The same on the object an intrusive_ptr holds; the result is a plain pointer that the
// caller's reference (or the object's owner) keeps alive.
template <typename T, typename U>
T* DynamicCastOrThrow(const boost::intrusive_ptr<U>& pointer) {
    return DynamicCastOrThrow<T>(pointer.get());
}

}  // namespace moxui::utility
