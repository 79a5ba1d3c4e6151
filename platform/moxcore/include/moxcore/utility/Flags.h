/*
 * Holds a set of bits in one unsigned integer, usable in constant expressions; Set and Clear
 * change the object in place, while | and & build a new set from two.
 */
#pragma once

#include <type_traits>

namespace moxcore::utility {

// A small set of bit flags over an unsigned integer type.
template <typename T>
class Flags {
    static_assert(std::is_unsigned_v<T>, "Flags needs an unsigned type");

public:
    constexpr Flags() = default;
    constexpr explicit Flags(T initialBits) : bits(initialBits) {}

    constexpr T Bits() const { return bits; }
    // A flag of several bits counts only when all of them are set: with bits 0b01, Has(0b11) is
    // false but Any(0b11) is true.
    constexpr bool Has(T flag) const { return (bits & flag) == flag && flag != 0; }
    constexpr bool Any(T mask) const { return (bits & mask) != 0; }
    constexpr Flags& Set(T flag, bool on = true) {
        bits = on ? T(bits | flag) : T(bits & T(~flag));
        return *this;
    }
    constexpr Flags& Clear(T flag) { return Set(flag, false); }

    friend constexpr bool operator==(Flags, Flags) = default;
    friend constexpr Flags operator|(Flags a, Flags b) { return Flags(T(a.bits | b.bits)); }
    friend constexpr Flags operator&(Flags a, Flags b) { return Flags(T(a.bits & b.bits)); }

private:
    T bits = 0;
};

}  // namespace moxcore::utility
