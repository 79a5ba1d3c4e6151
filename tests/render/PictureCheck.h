/*
 * Reduces a rendered bitmap to a count, a box or a brightness that a test can compare. The area
 * helpers all walk their pixels through ForEachPixel, so they share one rule for which pixels
 * belong to an area and one clipping to the bitmap. Colour matching rests on ChannelDistance,
 * which ignores alpha. Nothing here keeps state.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>

#include "moxcore/geom/Rect.h"
#include "moxui/render/Bitmap.h"
#include "moxui/render/Color.h"

// Pixel questions the picture tests ask, each with a tolerance, so that they hold on any font
// version and any anti-aliasing detail: what colour covers an area, where ink lies, how dark the
// darkest pixel is.
namespace render_test {

using moxcore::geom::RectF;
using moxui::render::Bitmap;
using moxui::render::Color;

// Takes the largest single difference rather than a sum: 0x102030 and 0x142A31 differ by 4, 10 and
// 1, which gives 10.
inline int ChannelDistance(Color a, Color b) {
    using namespace moxui::render;
    return std::max({std::abs(RedOf(a) - RedOf(b)), std::abs(GreenOf(a) - GreenOf(b)),
                     std::abs(BlueOf(a) - BlueOf(b))});
}

// The limit is inclusive: a distance of 12 is near, 13 is not.
inline bool IsNear(Color a, Color b, int tolerance = 12) {
    return ChannelDistance(a, b) <= tolerance;
}

// The weights add up to 1, so the result runs from 0 for black to 255 for white.
inline float Luminance(Color c) {
    using namespace moxui::render;
    return 0.299f * RedOf(c) + 0.587f * GreenOf(c) + 0.114f * BlueOf(c);
}

// Calls `visit` for each pixel whose centre lies in `area` (window coordinates).
inline void ForEachPixel(const Bitmap& bitmap, const RectF& area,
                         const std::function<void(std::int32_t, std::int32_t, Color)>& visit) {
    // A left edge of 10.5 starts at pixel 10, whose centre is exactly there, and 10.6 starts at
    // 11. The right edge is exclusive, so areas that touch never share a pixel.
    const auto x0 =
        std::max<std::int32_t>(0, static_cast<std::int32_t>(std::ceil(area.left - 0.5f)));
    const auto y0 =
        std::max<std::int32_t>(0, static_cast<std::int32_t>(std::ceil(area.top - 0.5f)));
    const auto x1 = std::min<std::int32_t>(
        bitmap.GetWidth(), static_cast<std::int32_t>(std::ceil(area.Right() - 0.5f)));
    const auto y1 = std::min<std::int32_t>(
        bitmap.GetHeight(), static_cast<std::int32_t>(std::ceil(area.Bottom() - 0.5f)));
    for (std::int32_t y = y0; y < y1; ++y) {
        for (std::int32_t x = x0; x < x1; ++x) {
            visit(x, y, bitmap.GetPixel(x, y));
        }
    }
}

inline int CountPixels(const Bitmap& bitmap, const RectF& area,
                       const std::function<bool(Color)>& matches) {
    int count = 0;
    ForEachPixel(bitmap, area, [&](std::int32_t, std::int32_t, Color c) { count += matches(c); });
    return count;
}

inline int CountNear(const Bitmap& bitmap, const RectF& area, Color color, int tolerance = 12) {
    return CountPixels(bitmap, area, [&](Color c) { return IsNear(c, color, tolerance); });
}

// The bounding box of the pixels in `area` that differ from `background`.
inline std::optional<RectF> InkBounds(const Bitmap& bitmap, const RectF& area, Color background,
                                      int tolerance = 24) {
    // Stays empty when no pixel differs from the background.
    std::optional<RectF> box;
    ForEachPixel(bitmap, area, [&](std::int32_t x, std::int32_t y, Color c) {
        if (IsNear(c, background, tolerance)) {
            return;
        }
        const auto fx = static_cast<float>(x);
        const auto fy = static_cast<float>(y);
        if (!box) {
            box = RectF{fx, fy, 1, 1};
            return;
        }
        // Right and bottom are worked out before left and top move, because they derive from them.
        // A box at x 5, one wide, that meets ink at x 3 keeps its right edge 6 and becomes 3 wide.
        const float right = std::max(box->Right(), fx + 1);
        const float bottom = std::max(box->Bottom(), fy + 1);
        box->left = std::min(box->left, fx);
        box->top = std::min(box->top, fy);
        box->width = right - box->left;
        box->height = bottom - box->top;
    });
    return box;
}

inline float DarkestLuminance(const Bitmap& bitmap, const RectF& area) {
    // Also the result for an area without pixels.
    float darkest = 255.0f;
    ForEachPixel(bitmap, area, [&](std::int32_t, std::int32_t, Color c) {
        darkest = std::min(darkest, Luminance(c));
    });
    return darkest;
}

inline float MeanLuminance(const Bitmap& bitmap, const RectF& area) {
    double sum = 0;
    int count = 0;
    ForEachPixel(bitmap, area, [&](std::int32_t, std::int32_t, Color c) {
        sum += Luminance(c);
        ++count;
    });
    // An empty area gives 0, the same as a black one.
    return count == 0 ? 0.0f : static_cast<float>(sum / count);
}

// The mean x of the ink in `area`: where a text sits horizontally.
inline float InkCentreX(const Bitmap& bitmap, const RectF& area, Color background) {
    double sum = 0;
    int count = 0;
    ForEachPixel(bitmap, area, [&](std::int32_t x, std::int32_t, Color c) {
        if (!IsNear(c, background, 24)) {
            // Sums pixel indices, not centres: ink on pixels 4 to 6 gives 5.
            sum += x;
            ++count;
        }
    });
    // No ink gives -1, which no real position can be.
    return count == 0 ? -1.0f : static_cast<float>(sum / count);
}

// The size stops at zero instead of turning negative when `by` exceeds half of it.
inline RectF Shrunk(const RectF& r, float by) {
    return {r.left + by, r.top + by, std::max(0.0f, r.width - 2 * by),
            std::max(0.0f, r.height - 2 * by)};
}

}  // namespace render_test
