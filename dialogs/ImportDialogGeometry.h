#pragma once

#include <cstdint>

#include "moxcore/geom/Rect.h"

namespace moxcore::proplist {
class PropList;
}
namespace moxui::ui {
class UI_ArchivedDialog;
}

namespace tesselui {

// The import dialog's geometry rules, over its controls by id: the first placement, the two
// columns side by side at equal widths and down to the buttons, the smallest window that keeps
// them whole, and the window rectangle saved in the settings. The margins the column rules keep
// are the dialog's (measured once, by MeasureMargins, and passed back in).
class ImportDialogGeometry {
public:
    // The margins of the two-column rules.
    struct Margins {
        float right = 0.0f;  ///< from the right column's right edge to the window's
        float gap = 0.0f;    ///< between the columns
    };

    // `dialog` must outlive the rules (it owns them).
    explicit ImportDialogGeometry(moxui::ui::UI_ArchivedDialog& dialog);

    // The first placement: a top below 30 becomes 30 and a left below 0 becomes 0, the size
    // stays; gives the window's rectangle as placed.
    moxcore::geom::Rect32 PlaceFirst() const;
    // The margins, measured from the labels where they are, with the window at `placed`.
    // Throws the invalid-type-conversion error for a layout without the labels.
    Margins MeasureMargins(const moxcore::geom::Rect32& placed) const;
    // The browser and the tree side by side in `rect` (the dialog's own local rectangle),
    // under their labels and down to the buttons, the source label over its column. False,
    // with nothing moved, for a layout without both columns.
    bool LayOutColumns(const moxcore::geom::RectF& rect, Margins margins) const;
    // The smallest window with nothing of the two columns clipped or overlapping.
    moxcore::geom::PointT<std::int32_t> MinimumSize(Margins margins) const;
    // Applies the rectangle saved in `settings`, held at `minimum` and on the screens; false
    // when none was saved, the window then stays at `placed`.
    bool RestoreSaved(const moxcore::proplist::PropList& settings,
                      const moxcore::geom::Rect32& placed,
                      moxcore::geom::PointT<std::int32_t> minimum) const;
    // Saves the window's rectangle in `settings` (may be null: nothing then).
    void Save(moxcore::proplist::PropList* settings) const;

private:
    moxui::ui::UI_ArchivedDialog& dialog;
};

}  // namespace tesselui
