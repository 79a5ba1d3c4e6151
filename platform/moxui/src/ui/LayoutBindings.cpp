/*
 * Describes how a child's edges follow its parent's when the parent is resized, and converts that
 * to and from constraint bits. Each axis is worked out alone, by the same rule.
 */
#include "moxui/ui/LayoutBindings.h"

namespace moxui::ui {

// Bits other than these four are ignored. Centering has no bit, so it does not survive a trip
// through ToConstraints.
LayoutBindings LayoutBindings::FromConstraints(std::uint32_t bits) {
    LayoutBindings b;
    b.leftToParentRight = (bits & kLeftToRight) != 0;
    b.topToParentBottom = (bits & kTopToBottom) != 0;
    b.rightToParentRight = (bits & kRightToRight) != 0;
    b.bottomToParentBottom = (bits & kBottomToBottom) != 0;
    return b;
}

std::uint32_t LayoutBindings::ToConstraints() const {
    return (leftToParentRight ? kLeftToRight : 0) | (topToParentBottom ? kTopToBottom : 0) |
           (rightToParentRight ? kRightToRight : 0) | (bottomToParentBottom ? kBottomToBottom : 0);
}

namespace {

// One axis: the child's start and end edge after the parent's extent grew by `delta`.
void ApplyAxis(float& start, float& length, float delta, float parentLength, bool startBound,
               bool endBound, bool center) {
    // Centering overrides both bindings and keeps the length: 50 in a parent of 200 starts at 75.
    if (center) {
        start = (parentLength - length) * 0.5f;
        return;
    }
    // Taken before the start moves. With start 10, length 50 and delta 20, binding the end alone
    // stretches the length to 70, binding both moves the start to 30 at length 50, and binding the
    // start alone leaves 30 by 30.
    float end = start + length;
    if (startBound) {
        start += delta;
    }
    if (endBound) {
        end += delta;
    }
    length = end - start;
}

}  // namespace

moxcore::geom::RectF LayoutBindings::Apply(const moxcore::geom::RectF& child, float dx, float dy,
                                           moxcore::geom::PointF parentSize) const {
    moxcore::geom::RectF r = child;
    ApplyAxis(r.left, r.width, dx, parentSize.x, leftToParentRight, rightToParentRight,
              centerHorizontal);
    ApplyAxis(r.top, r.height, dy, parentSize.y, topToParentBottom, bottomToParentBottom,
              centerVertical);
    return r;
}

}  // namespace moxui::ui
