#pragma once

#include <cstdint>
#include <optional>

#include "moxcore/geom/Rect.h"

namespace tesselui {

// The smallest window a dialog can be given with nothing clipped or overlapping: OK and
// Cancel whole and inside the window, the server popup whole, and each column of views wide
// and tall enough to show a few rows. The rectangles are the layout's as built (local to the
// window, in toolkit units) with the window at `window` size; the buttons keep their distance
// from the window's right and bottom edges as it is resized.

// A column narrower than this shows little of a name; lower than this, few rows.
inline constexpr float kMinimumColumnWidth = 150.0f;
inline constexpr float kMinimumViewHeight = 90.0f;

struct TwoColumnGeometry {
    moxcore::geom::PointF window;  // width and height the rectangles belong to
    moxcore::geom::RectF projectLabel;
    moxcore::geom::RectF sourceLabel;
    moxcore::geom::RectF okButton;
    moxcore::geom::RectF cancelButton;
    std::optional<moxcore::geom::RectF> serverPopup;  // when shown
    float rightMargin = 0.0f;
    float columnGap = 0.0f;
    float spaceUnderLabel = 0.0f;
    float spaceAboveButtons = 0.0f;
};

// The import dialog: two columns side by side under their labels, the buttons below.
moxcore::geom::PointT<std::int32_t> TwoColumnMinimumSize(const TwoColumnGeometry& geometry);

// A dialog with one view that its bindings stretch (the select dialog).
moxcore::geom::PointT<std::int32_t> OneColumnMinimumSize(moxcore::geom::PointF window,
                                                         const moxcore::geom::RectF& view,
                                                         const moxcore::geom::RectF& okButton,
                                                         const moxcore::geom::RectF& cancelButton);

}  // namespace tesselui
