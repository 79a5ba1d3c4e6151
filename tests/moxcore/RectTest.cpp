/*
 * Pins the edge rules of the rectangle types and the clamping conversion from double to int32. A
 * rectangle holds left, top, width and height, and a point on its right edge is already outside.
 */
#include <gtest/gtest.h>

#include "moxcore/geom/Rect.h"

namespace {

using namespace moxcore::geom;

TEST(Rect, EdgesContainmentAndIntersection) {
    constexpr RectF r{10, 20, 30, 40};
    // 10 + 30 = 40 and 20 + 40 = 60. The static_assert also keeps both methods usable in constant
    // expressions.
    static_assert(r.Right() == 40 && r.Bottom() == 60);
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_FALSE(r.Contains({40, 30}));  // the right edge is outside
    EXPECT_FALSE(r.Contains({9.9f, 30}));
    // The other rectangle starts one unit inside the right and bottom edges, so an overlap of 1 by
    // 1 remains.
    EXPECT_TRUE(r.Intersects({39, 59, 5, 5}));
    EXPECT_FALSE(r.Intersects({40, 20, 5, 5}));  // touching edges share no area
    EXPECT_FALSE(r.Intersects({15, 25, 0, 5}));  // an empty rectangle meets nothing
    EXPECT_TRUE((Rect32{0, 0, 0, 10}).IsEmpty());
    EXPECT_TRUE((Rect32{0, 0, 10, -1}).IsEmpty());
    EXPECT_FALSE((Rect32{0, 0, 1, 1}).IsEmpty());
}

}  // namespace

TEST(Rect, RoundingToInt32HoldsAtTheEndsInsteadOfWrapping) {
    using moxcore::geom::RoundToInt32;
    struct Case {
        double value;
        std::int32_t expected;
    };
    // Adding 0.5 and truncating would turn -1.5 into -1, so negative halves need their own care.
    // Values out of range stop at the nearer limit and NaN gives 0, where a plain cast would be
    // undefined behaviour.
    const Case cases[] = {
        {0.0, 0},
        {1.5, 2},
        {-1.5, -2},
        {595.4, 595},
        // 2^31 is what the float nearest to INT32_MAX holds.
        {static_cast<double>(static_cast<float>(INT32_MAX)), INT32_MAX},
        {1e300, INT32_MAX},
        {-1e300, INT32_MIN},
        {std::numeric_limits<double>::infinity(), INT32_MAX},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundToInt32(c.value), c.expected) << c.value;
    }
}
