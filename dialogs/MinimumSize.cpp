#include "dialogs/MinimumSize.h"

#include <algorithm>
#include <cmath>

namespace tesselui {

namespace {

using moxcore::geom::PointF;
using moxcore::geom::RectF;

// Width the right-bound buttons need: their span from the leftmost one to the window's right
// edge, plus the dialog's left margin in front of them.
float ButtonsWidth(PointF window, const RectF& ok, const RectF& cancel, float leftMargin) {
    return leftMargin + window.x - std::min(ok.left, cancel.left);
}

// Height the bottom-bound buttons take up from their top to the window's bottom edge.
float ButtonsHeight(PointF window, const RectF& ok, const RectF& cancel) {
    return window.y - std::min(ok.top, cancel.top);
}

moxcore::geom::PointT<std::int32_t> Whole(float width, float height) {
    return {static_cast<std::int32_t>(std::ceil(width)),
            static_cast<std::int32_t>(std::ceil(height))};
}

}  // namespace

moxcore::geom::PointT<std::int32_t> TwoColumnMinimumSize(const TwoColumnGeometry& g) {
    const float leftMargin = g.projectLabel.left;
    float width = ButtonsWidth(g.window, g.okButton, g.cancelButton, leftMargin);
    width = std::max(width, leftMargin + g.columnGap + g.rightMargin + 2.0f * kMinimumColumnWidth);
    if (g.serverPopup) {
        // The popup does not move with the window: the window must reach past its right edge.
        width = std::max(width, g.serverPopup->Right() + g.rightMargin);
    }
    const float labelsBottom = std::max(g.projectLabel.Bottom(), g.sourceLabel.Bottom());
    const float height = labelsBottom + g.spaceUnderLabel + kMinimumViewHeight +
                         g.spaceAboveButtons + ButtonsHeight(g.window, g.okButton, g.cancelButton);
    return Whole(width, height);
}

moxcore::geom::PointT<std::int32_t> OneColumnMinimumSize(PointF window, const RectF& view,
                                                         const RectF& okButton,
                                                         const RectF& cancelButton) {
    const float rightGap = window.x - view.Right();
    const float width = std::max(ButtonsWidth(window, okButton, cancelButton, view.left),
                                 view.left + kMinimumColumnWidth + rightGap);
    const float bottomGap = window.y - view.Bottom();
    const float height = std::max(view.top + kMinimumViewHeight + bottomGap,
                                  view.top + ButtonsHeight(window, okButton, cancelButton));
    return Whole(width, height);
}

}  // namespace tesselui
