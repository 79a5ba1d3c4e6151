#pragma once

#include <gtest/gtest.h>

#include "moxui/controls/UI_ScrollView.h"
#include "vell/hierarchyview/TreeControlBase.h"
#include "vell/trackview/MOXPlatformView.h"

namespace vell::testing {

// Where a person clicks to pick `entry`'s row, in the coordinates of the platform view's window:
// the middle of the row's text, moved by the scroll offset. The test fails when the row is not
// inside the visible part of the enclosing scroll view, since nobody could click it there.
inline moxcore::geom::PointF WindowPointOfRow(const trackview::MOXPlatformView& view,
                                              const hierarchyview::TreeControlBase& tree,
                                              const hierarchyview::HierarchyEntryBase& entry) {
    const moxcore::geom::PointF point =
        view.ConvertToWindow(tree.GetGeometry().RowClickPoint(&entry));
    if (const auto* scroll = view.GetEnclosingScrollView()) {
        const moxcore::geom::RectF shown = scroll->UI_GetWindowRectF();
        EXPECT_TRUE(shown.Contains(point)) << "the row is scrolled out of sight";
    }
    return point;
}

// The same for the middle of the row's twisty.
inline moxcore::geom::PointF WindowPointOfTwisty(const trackview::MOXPlatformView& view,
                                                 const hierarchyview::TreeControlBase& tree,
                                                 const hierarchyview::HierarchyEntryBase& entry) {
    const moxcore::geom::RectF twisty = tree.GetGeometry().TwistyRect(&entry);
    return view.ConvertToWindow({twisty.left + twisty.width / 2, twisty.top + twisty.height / 2});
}

}  // namespace vell::testing
