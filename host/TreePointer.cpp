/*
 * Turns tree entries into clicks at window positions. ShownEntry finds an entry by path and checks
 * that it can be pointed at; the row and twisty clicks then take a point from the tree's geometry
 * and pass it through WindowPoint, which scrolls it into view and converts it for the driver.
 * ClickBelowRows does not scroll: it uses whatever empty space the view shows at the moment.
 */
#include "TreePointer.h"

#include <algorithm>

#include "CannotApply.h"
#include "DialogScanner.h"
#include "moxcore/utility/UnicodeString.h"
#include "moxui/backend/HeadlessDriver.h"
#include "vell/hierarchyview/HierarchyGeometry.h"
#include "vell/hierarchyview/TreeControlBase.h"
#include "vell/trackview/MOXPlatformView.h"

namespace tesselhost {

using moxcore::geom::PointF;
using moxcore::geom::RectF;
using vell::hierarchyview::HierarchyEntryBase;

TreePointer::TreePointer(moxui::backend::HeadlessDriver& driver,
                         vell::trackview::MOXPlatformView& view,
                         vell::hierarchyview::TreeControlBase& tree)
    : driver(driver), view(view), tree(tree) {}

// The checks run from missing to collapsed to unreachable, so the message names the first cause
// that holds. A row that is merely scrolled out of sight passes, since WindowPoint brings it into
// view later.
HierarchyEntryBase& TreePointer::ShownEntry(const std::string& path) const {
    HierarchyEntryBase* entry = DialogScanner::FindEntry(tree, path);
    if (entry == nullptr) {
        throw CannotApply("no entry \"" + path + "\" in the tree");
    }
    if (!tree.GetGeometry().RowOfEntry(entry)) {
        throw CannotApply("entry \"" + path + "\" is not shown (its container is collapsed)");
    }
    if (!view.UI_IsReachable()) {
        throw CannotApply("the tree holding \"" + path + "\" is hidden or disabled");
    }
    return *entry;
}

void TreePointer::ClickRow(HierarchyEntryBase& entry, moxui::ui::Modifiers modifiers, bool twice) {
    const PointF point = WindowPoint(entry, tree.GetGeometry().RowClickPoint(&entry));
    if (twice) {
        driver.DoubleClick(point, modifiers);
    } else {
        driver.Click(point, modifiers);
    }
}

// Aims at the middle of the twisty: left 20 and width 10 give x 25.
void TreePointer::ClickTwisty(HierarchyEntryBase& entry) {
    const RectF twisty = tree.GetGeometry().TwistyRect(&entry);
    driver.Click(
        WindowPoint(entry, {twisty.left + twisty.width / 2, twisty.top + twisty.height / 2}));
}

bool TreePointer::ClickBelowRows() {
    const RectF port = tree.GetViewPort();
    const auto& geometry = tree.GetGeometry();
    const float rowsEnd = static_cast<float>(geometry.RowCount()) * geometry.GetRowHeight();
    // Needs more than one unit of empty space below the last row; otherwise nothing is clicked and
    // the caller gets false.
    if (rowsEnd >= port.Bottom() - 1.0f) {
        return false;
    }
    // Halfway between the rows' end and the view's bottom: 5 rows of height 20 in a view from 0 to
    // 300 give y 200. The max keeps the point inside the view when the rows end above its top.
    const float y = std::max(rowsEnd, port.top) + (port.Bottom() - std::max(rowsEnd, port.top)) / 2;
    driver.Click(view.ConvertToWindow({port.left + 4.0f, y}));
    return true;
}

PointF TreePointer::WindowPoint(HierarchyEntryBase& entry, PointF trackPoint) {
    // Rows just revealed may lie beyond the content size the view knows: bring it up to date
    // first, or the scroll stops short of them.
    tree.DoUpdateLayout();
    view.ScrollTrackRectIntoView(tree.GetGeometry().RowRect(&entry));
    // A deep row's text starts right of the view: the point itself must come into view too.
    view.ScrollTrackRectIntoView({trackPoint.x - 1.0f, trackPoint.y - 1.0f, 2.0f, 2.0f});
    // Read after both scrolls, because they can move the view port.
    const RectF port = tree.GetViewPort();
    if (!port.Contains(trackPoint)) {
        // A click there would land outside the view, on whatever lies beside it.
        std::u16string name;
        entry.GetNodeText(0, name);
        throw CannotApply(
            "the row of \"" + moxcore::utility::UTF16to8(name) +
            "\" cannot be scrolled into view: it is indented beyond the view's width");
    }
    return view.ConvertToWindow(trackPoint);
}

}  // namespace tesselhost
