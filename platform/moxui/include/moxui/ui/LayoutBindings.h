#pragma once

#include <cstdint>

#include "moxcore/geom/Rect.h"

namespace moxui::ui {

// How a child follows its parent's size changes. The layout stores this either as the six
// "Bind..." and "Center..." booleans or as the "constraints" bit set below.
//
// When the parent grows by (dx, dy):
//   leftToParentRight    the left edge moves by dx      (keeps its distance to the right edge)
//   rightToParentRight   the right edge moves by dx
//   topToParentBottom    the top edge moves by dy
//   bottomToParentBottom the bottom edge moves by dy
// So left+right keeps the size and moves with the right edge, right alone stretches, and all
// four keep the size and the distances to the bottom-right corner. centerHorizontal and
// centerVertical keep the size and centre the child in the parent, ahead of the edge flags of
// that axis. Nothing is clamped: a parent shrunk and grown back restores every child exactly.
struct LayoutBindings {
    bool leftToParentRight = false;
    bool rightToParentRight = false;
    bool topToParentBottom = false;
    bool bottomToParentBottom = false;
    bool centerHorizontal = false;
    bool centerVertical = false;

    // Bits of the "constraints" value: 15 binds all four edges, 0 none.
    static constexpr std::uint32_t kLeftToRight = 1;
    static constexpr std::uint32_t kTopToBottom = 2;
    static constexpr std::uint32_t kRightToRight = 4;
    static constexpr std::uint32_t kBottomToBottom = 8;

    static LayoutBindings FromConstraints(std::uint32_t bits);
    std::uint32_t ToConstraints() const;

    // The child's rectangle after its parent's size changed by (dx, dy) to `parentSize`.
    moxcore::geom::RectF Apply(const moxcore::geom::RectF& child, float dx, float dy,
                               moxcore::geom::PointF parentSize) const;

    friend bool operator==(const LayoutBindings&, const LayoutBindings&) = default;
};

}  // namespace moxui::ui
