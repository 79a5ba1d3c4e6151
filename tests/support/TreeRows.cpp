/*
 * Lets tests name tree rows by their texts and act on them with simulated mouse clicks. A path is
 * resolved to an entry among the shown rows, the geometry gives a point of that row in track
 * coordinates, and this is converted to a window point and checked for visibility before the
 * driver clicks it. Nothing here changes the tree directly, so an expansion or a selection has to
 * come about through the control's own mouse handling.
 */
#include "support/TreeRows.h"

#include <stdexcept>

#include "moxcore/utility/UnicodeString.h"
#include "moxui/controls/UI_ScrollView.h"
#include "vell/hierarchyview/HierarchyGeometry.h"
#include "vell/trackview/MOXPlatformView.h"
#include "vell/trackview/TrackView.h"

namespace testsupport {

using vell::hierarchyview::HierarchyEntryBase;
using vell::hierarchyview::TreeControlBase;

namespace {

std::string Utf8(const RowPath& path) {
    std::string text;
    for (const auto& part : path) {
        text += "/" + moxcore::utility::UTF16to8(part);
    }
    return text;
}

moxcore::geom::PointF Middle(const moxcore::geom::RectF& rect) {
    return {rect.left + rect.width / 2, rect.top + rect.height / 2};
}

}  // namespace

std::u16string RowText(const HierarchyEntryBase& entry) {
    std::u16string text;
    entry.GetNodeText(0, text);
    return text;
}

std::vector<std::u16string> ShownRows(const TreeControlBase& tree) {
    std::vector<std::u16string> rows;
    const auto& geometry = tree.GetGeometry();
    for (auto it = geometry.begin(); it != geometry.end(); ++it) {
        // Top rows have depth 0 and no indent; a row at depth 2 gets four spaces.
        rows.push_back(std::u16string(2 * geometry.Depth(*it), u' ') + RowText(**it));
    }
    return rows;
}

// Finds the path in one forward pass. `matched` counts the parts found so far and is also the
// depth at which the next one is looked for. With the path Reels, Take 1 and the rows Bins, Reels,
// Take 1 (depths 0, 0, 1), Bins is passed over, Reels raises `matched` to 1, and Take 1 at depth 1
// completes the path. Among siblings of equal text the first is taken, and an empty path gives
// null.
HierarchyEntryBase* FindShownRow(const TreeControlBase& tree, const RowPath& path) {
    const auto& geometry = tree.GetGeometry();
    std::size_t matched = 0;
    for (auto it = geometry.begin(); it != geometry.end() && matched < path.size(); ++it) {
        const std::size_t depth = geometry.Depth(*it);
        if (depth < matched) {
            return nullptr;  // left the subtree of the last matched row
        }
        if (depth == matched && RowText(**it) == path[matched]) {
            if (++matched == path.size()) {
                return *it;
            }
        }
    }
    return nullptr;
}

moxcore::geom::PointF WindowPointOfTrack(const TreeControlBase& tree,
                                         moxcore::geom::PointF trackPoint) {
    const vell::trackview::TrackView* track = tree.GetTrackView();
    // Null when the tree has no track view, or when its track view sits in another kind of
    // platform view.
    auto* platform = track != nullptr
                         ? dynamic_cast<vell::trackview::MOXPlatformView*>(track->GetPlatformView())
                         : nullptr;
    if (platform == nullptr) {
        throw std::runtime_error("the tree is not shown by a platform view");
    }
    const moxcore::geom::PointF point = platform->ConvertToWindow(trackPoint);
    // Inside a scroll view the platform view can be larger than what shows, so the scroll view's
    // rectangle decides; without one the platform view's own does.
    const moxui::ui::UI_Node* visible = platform->GetEnclosingScrollView();
    if (visible == nullptr) {
        visible = platform;
    }
    if (!visible->UI_GetWindowRectF().Contains(point)) {
        throw std::runtime_error("the point is outside the visible part of the tree");
    }
    return point;
}

moxcore::geom::PointF WindowPointOfRow(const TreeControlBase& tree,
                                       const HierarchyEntryBase& entry) {
    return WindowPointOfTrack(tree, tree.GetGeometry().RowClickPoint(&entry));
}

moxcore::geom::PointF WindowPointOfTwisty(const TreeControlBase& tree,
                                          const HierarchyEntryBase& entry) {
    return WindowPointOfTrack(tree, Middle(tree.GetGeometry().TwistyRect(&entry)));
}

HierarchyEntryBase& TreeRowPerson::ShownEntry(const RowPath& path) const {
    HierarchyEntryBase* entry = FindShownRow(tree, path);
    if (entry == nullptr) {
        throw std::runtime_error("no shown row " + Utf8(path));
    }
    return *entry;
}

// Works from the top down because a child's row can only be found once its parent is expanded, so
// each longer head of the path is looked up anew. The last row is expanded as well, which is why
// Click and DoubleClick pass the path without its last part.
void TreeRowPerson::Expand(const RowPath& path) {
    for (std::size_t length = 1; length <= path.size(); ++length) {
        const RowPath head(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(length));
        HierarchyEntryBase& entry = ShownEntry(head);
        if (!entry.IsExpanded()) {
            driver.Click(WindowPointOfTwisty(tree, entry));
            // Checked at once, so a click that had no effect is reported here and not as a missing
            // row further down.
            if (!entry.IsExpanded()) {
                throw std::runtime_error("a click on the twisty did not expand " + Utf8(head));
            }
        }
    }
}

void TreeRowPerson::Click(const RowPath& path, moxui::ui::Modifiers modifiers) {
    if (path.size() > 1) {
        Expand(RowPath(path.begin(), path.end() - 1));
    }
    driver.Click(WindowPointOfRow(tree, ShownEntry(path)), modifiers);
}

void TreeRowPerson::DoubleClick(const RowPath& path) {
    if (path.size() > 1) {
        Expand(RowPath(path.begin(), path.end() - 1));
    }
    driver.DoubleClick(WindowPointOfRow(tree, ShownEntry(path)));
}

void TreeRowPerson::ClickEmptySpace() {
    const auto& geometry = tree.GetGeometry();
    // Rows count from 0, so the row count is the index just past the last row: with 3 rows this is
    // the rectangle a row 3 would have. The click goes half a row height into it, and throws if
    // that spot is scrolled out of view.
    const moxcore::geom::RectF last = geometry.RowRect(geometry.RowCount());
    driver.Click(
        WindowPointOfTrack(tree, {last.left + 4.0f, last.top + geometry.GetRowHeight() / 2}));
}

}  // namespace testsupport
