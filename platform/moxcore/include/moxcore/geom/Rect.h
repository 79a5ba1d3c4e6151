#pragma once

#include <cstdint>
#include <limits>

namespace moxcore::geom {

template <typename T>
struct PointT {
    T x{};
    T y{};

    friend constexpr bool operator==(const PointT&, const PointT&) = default;
};

// A rectangle as (left, top, width, height).
template <typename T>
struct RectT {
    T left{};
    T top{};
    T width{};
    T height{};

    constexpr T Right() const { return left + width; }
    constexpr T Bottom() const { return top + height; }
    constexpr bool IsEmpty() const { return width <= T{} || height <= T{}; }
    constexpr bool Contains(PointT<T> p) const {
        return p.x >= left && p.x < Right() && p.y >= top && p.y < Bottom();
    }
    // True when the two share at least one point of area.
    constexpr bool Intersects(const RectT& o) const {
        return !IsEmpty() && !o.IsEmpty() && left < o.Right() && o.left < Right() &&
               top < o.Bottom() && o.top < Bottom();
    }

    friend constexpr bool operator==(const RectT&, const RectT&) = default;
};

using Rect32 = RectT<std::int32_t>;
using RectF = RectT<float>;
using PointF = PointT<float>;

// `value` rounded to the nearest 32-bit integer, held at the type's ends instead of wrapping
// past them (a float of 2^31 does not fit); NaN gives 0.
constexpr std::int32_t RoundToInt32(double value) {
    if (!(value == value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    // Halves away from zero, as std::lround does.
    return static_cast<std::int32_t>(value < 0 ? value - 0.5 : value + 0.5);
}

}  // namespace moxcore::geom
