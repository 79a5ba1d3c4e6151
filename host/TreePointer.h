#pragma once

#include <string>

#include "moxcore/geom/Rect.h"
#include "moxui/ui/Event.h"

namespace moxui::backend {
class HeadlessDriver;
}
namespace vell::hierarchyview {
class HierarchyEntryBase;
class TreeControlBase;
}  // namespace vell::hierarchyview
namespace vell::trackview {
class MOXPlatformView;
}

namespace tesselhost {

// Where a person points at a tree: rows are scrolled into view first, as a person scrolls to
// the row, then the point goes through the window like any click. Holds references only: the
// driver, the view and the tree belong to the dialog being played.
class TreePointer {
public:
    TreePointer(moxui::backend::HeadlessDriver& driver, vell::trackview::MOXPlatformView& view,
                vell::hierarchyview::TreeControlBase& tree);

    // The entry at `path` (names joined with '/'); throws CannotApply unless a person could see
    // and reach its row.
    vell::hierarchyview::HierarchyEntryBase& ShownEntry(const std::string& path) const;

    void ClickRow(vell::hierarchyview::HierarchyEntryBase& entry, moxui::ui::Modifiers modifiers,
                  bool twice);
    void ClickTwisty(vell::hierarchyview::HierarchyEntryBase& entry);
    // A click into the empty space below the last row, when the view shows some.
    bool ClickBelowRows();

private:
    moxcore::geom::PointF WindowPoint(vell::hierarchyview::HierarchyEntryBase& entry,
                                      moxcore::geom::PointF trackPoint);

    moxui::backend::HeadlessDriver& driver;
    vell::trackview::MOXPlatformView& view;
    vell::hierarchyview::TreeControlBase& tree;
};

}  // namespace tesselhost
