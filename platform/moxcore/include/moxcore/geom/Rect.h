#pragma once

#include <cstdint>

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

}  // namespace moxcore::geom
