#pragma once

#include <string>
#include <vector>

#include "moxcore/geom/Rect.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/ui/Event.h"
#include "vell/hierarchyview/HierarchyEntryBase.h"
#include "vell/hierarchyview/TreeControlBase.h"

namespace testsupport {

// A row named by the texts of its rows from a top row down.
using RowPath = std::vector<std::u16string>;

// The text of an entry's row (column 0).
std::u16string RowText(const vell::hierarchyview::HierarchyEntryBase& entry);

// The texts of the tree's shown rows in row order, each indented by two spaces per level, so
// one string compares a whole tree.
std::vector<std::u16string> ShownRows(const vell::hierarchyview::TreeControlBase& tree);

// The shown entry whose row texts, from a top row down, are `path`; null when not shown.
vell::hierarchyview::HierarchyEntryBase* FindShownRow(
    const vell::hierarchyview::TreeControlBase& tree, const RowPath& path);

// Where a point of the tree's track shows in its window. Throws std::runtime_error when the tree
// is not shown by a platform view, or when the point lies outside the visible part of the tree
// (its scroll view's, or the platform view's own), since nobody could click it there.
moxcore::geom::PointF WindowPointOfTrack(const vell::hierarchyview::TreeControlBase& tree,
                                         moxcore::geom::PointF trackPoint);
// Where a person clicks to pick `entry`'s row: the middle of its text, in window coordinates.
moxcore::geom::PointF WindowPointOfRow(const vell::hierarchyview::TreeControlBase& tree,
                                       const vell::hierarchyview::HierarchyEntryBase& entry);
// The middle of the row's twisty, in window coordinates.
moxcore::geom::PointF WindowPointOfTwisty(const vell::hierarchyview::TreeControlBase& tree,
                                          const vell::hierarchyview::HierarchyEntryBase& entry);

// What a person does with the rows of a tree inside a window: every action is a click or a
// double-click at the point where the row shows, through the headless driver. An action on a
// row that does not show, or whose point lies outside the visible part of the tree, throws
// (so nothing after it runs and the test fails).
class TreeRowPerson {
public:
    TreeRowPerson(moxui::backend::HeadlessDriver& driver,
                  vell::hierarchyview::TreeControlBase& tree)
        : driver(driver), tree(tree) {}

    // Expands every collapsed row along `path`, top down, by clicking its twisty.
    void Expand(const RowPath& path);
    // Clicks the row's text after expanding its ancestors.
    void Click(const RowPath& path, moxui::ui::Modifiers modifiers = {});
    void DoubleClick(const RowPath& path);
    // Clicks the tree below its last row: clears the selection.
    void ClickEmptySpace();

private:
    vell::hierarchyview::HierarchyEntryBase& ShownEntry(const RowPath& path) const;

    moxui::backend::HeadlessDriver& driver;
    vell::hierarchyview::TreeControlBase& tree;
};

}  // namespace testsupport
