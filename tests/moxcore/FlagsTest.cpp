#include <gtest/gtest.h>

#include <cstdint>

#include "moxcore/utility/Flags.h"

namespace {

using moxcore::utility::Flags;

constexpr std::uint8_t kA = 1;
constexpr std::uint8_t kB = 2;
constexpr std::uint8_t kC = 4;

TEST(Flags, SetClearAndTest) {
    Flags<std::uint8_t> flags;
    EXPECT_FALSE(flags.Any(0xFF));
    flags.Set(kA).Set(kC);
    EXPECT_TRUE(flags.Has(kA));
    EXPECT_FALSE(flags.Has(kB));
    EXPECT_FALSE(flags.Has(kA | kB));  // Has needs every bit
    EXPECT_TRUE(flags.Any(kA | kB));
    EXPECT_FALSE(flags.Has(0));
    flags.Clear(kA);
    EXPECT_EQ(flags.Bits(), kC);
    flags.Set(kC, false);
    EXPECT_EQ(flags, Flags<std::uint8_t>());
}

TEST(Flags, CombineWithOperators) {
    constexpr Flags<std::uint32_t> a(0b0011u);
    constexpr Flags<std::uint32_t> b(0b0110u);
    static_assert((a | b).Bits() == 0b0111u);
    static_assert((a & b).Bits() == 0b0010u);
    EXPECT_NE(a, b);
}

}  // namespace
