/*
 * Draws the titles above a list's columns and lets the mouse sort and resize them. Painting and
 * hit testing share CellRects, which follows the widths the browser shows at that moment. A press
 * either grabs a column's edge or remembers a cell; moves then resize the grabbed column, and the
 * release ends the drag or changes the sort order.
 */
#include "vell/sharedui/ColumnHeader.h"

#include <algorithm>

#include "moxui/render/Canvas.h"
#include "moxui/render/Theme.h"
#include "vell/sharedui/UIShellTrackView.h"

namespace vell::sharedui {

namespace {

namespace theme = moxui::render::theme;
using moxcore::geom::RectF;
using SortColumn = FileTypeFilter::SortColumn;

constexpr float kCellInset = 6.0f;
// Dimmed as the rows' columns are, still 4.5:1 on the window's grey.

}  // namespace

ColumnHeader::ColumnHeader(UIShellTrackView& browser, std::vector<std::u16string> titles)
    : browser(&browser), titles(std::move(titles)) {}

std::string ColumnHeader::DefaultAdapterName() const {
    return "vell::ColumnHeader";
}

// Cell 0 is the name and cell i belongs to widths[i - 1]. The cells are laid out from the right:
// in a header 500 wide with widths 120 and 80, cell 2 starts at 420, cell 1 at 300, and the name
// ends at 300, at most kNameWidth wide.
std::vector<RectF> ColumnHeader::CellRects() const {
    const RectF own = UI_GetLocalRectF(false);
    // A column that gave way to the name has an empty cell at its place.
    const std::vector<float> widths = browser->GetShownColumnWidths();
    std::vector<RectF> cells(widths.size() + 1);
    float right = own.width;
    for (std::size_t i = widths.size(); i > 0; --i) {
        right -= widths[i - 1];
        cells[i] = {right, 0, widths[i - 1], own.height};
    }
    const float nameLeft = std::max(0.0f, right - kNameWidth);
    cells[0] = {nameLeft, 0, right - nameLeft, own.height};
    return cells;
}

SortColumn ColumnHeader::ColumnOfCell(std::size_t cell) const {
    return cell == 1 ? SortColumn::kModified : cell == 2 ? SortColumn::kSize : SortColumn::kName;
}

// Returns an index into the widths, one less than the cell's, or -1 away from any edge. Columns
// without width are skipped, as their edge coincides with a neighbour's.
int ColumnHeader::EdgeAt(float x) const {
    const std::vector<RectF> cells = CellRects();
    for (std::size_t i = 1; i < cells.size(); ++i) {
        if (cells[i].width > 0.0f && std::abs(x - cells[i].left) <= kEdgeGrip) {
            return static_cast<int>(i - 1);
        }
    }
    return -1;
}

bool ColumnHeader::UI_MouseDown(const moxui::ui::MouseEvent& event) {
    // Edges are tried before cells, since the grip reaches into the cells on both sides; a press
    // there must not sort.
    dragged = EdgeAt(event.where.x);
    pressedCell = -1;
    if (dragged >= 0) {
        dragStart = event.where.x;
        widthAtStart = browser->GetColumnWidths()[static_cast<std::size_t>(dragged)];
        return true;
    }
    const std::vector<RectF> cells = CellRects();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].width > 0.0f && cells[i].Contains(event.where)) {
            pressedCell = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

bool ColumnHeader::UI_MouseMoved(const moxui::ui::MouseEvent& event) {
    if (dragged < 0 || !event.buttonHeld) {
        return false;
    }
    std::vector<float> widths = browser->GetColumnWidths();
    const auto column = static_cast<std::size_t>(dragged);
    // No wider than leaves the name its room: the columns after this one give way first, so
    // only those before it count.
    float before = 0.0f;
    for (std::size_t i = 0; i < column; ++i) {
        before += std::max(0.0f, widths[i]);
    }
    const float room =
        browser->GetSharedRowWidth() - hierarchyview::TreeControlBase::kMinNameWidth - before;
    // The edge is the column's left: dragging it left widens the column.
    widths[column] = std::clamp(widthAtStart + dragStart - event.where.x, kMinWidth,
                                std::max(kMinWidth, std::min(kMaxWidth, room)));
    browser->SetColumnWidths(widths);
    return true;
}

bool ColumnHeader::UI_MouseUp(const moxui::ui::MouseEvent& event) {
    if (dragged >= 0) {
        dragged = -1;
        // Reported once at the release, not at each move, and only if a callback is set.
        if (widthsChanged) {
            widthsChanged(browser->GetColumnWidths());
        }
        return true;
    }
    const std::vector<RectF> cells = CellRects();
    const int cell = pressedCell;
    pressedCell = -1;
    if (cell < 0 || !cells[static_cast<std::size_t>(cell)].Contains(event.where)) {
        return false;  // let go elsewhere: no click
    }
    const SortColumn column = ColumnOfCell(static_cast<std::size_t>(cell));
    const bool again = browser->GetSortColumn() == column;
    // A click on the column already sorted by flips the direction; another column starts
    // ascending.
    browser->SetSortOrder(column, again && !browser->IsSortDescending());
    return true;
}

void ColumnHeader::PaintContent(moxui::render::Canvas& canvas) const {
    const std::vector<RectF> cells = CellRects();
    for (std::size_t i = 0; i < cells.size() && i < titles.size(); ++i) {
        const RectF& cell = cells[i];
        if (cell.width <= 0.0f) {
            continue;
        }
        if (i > 0) {
            canvas.FillRect({cell.left, cell.top + 3, 1, cell.height - 6},
                            canvas.GetPalette().viewBorder);
        }
        const bool sorted = browser->GetSortColumn() == ColumnOfCell(i);
        moxui::render::TextStyle style;
        style.color = canvas.GetPalette().dimText;
        style.bold = sorted;
        // Room kept free for the arrow, which starts 3 after the text and is 6 wide.
        const float arrow = sorted ? 10.0f : 0.0f;
        const RectF text{cell.left + kCellInset, cell.top, cell.width - kCellInset - arrow,
                         cell.height};
        const std::u16string drawn = canvas.DrawText(titles[i], text, style);
        if (sorted) {
            const float x = text.left + canvas.MeasureText(drawn, style).x + 3;
            const float y = cell.top + cell.height / 2;
            // The arrow points down for descending and up for ascending.
            if (browser->IsSortDescending()) {
                canvas.FillPolygon({{x, y - 2}, {x + 6, y - 2}, {x + 3, y + 2}},
                                   canvas.GetPalette().dimText);
            } else {
                canvas.FillPolygon({{x, y + 2}, {x + 6, y + 2}, {x + 3, y - 2}},
                                   canvas.GetPalette().dimText);
            }
        }
    }
}

}  // namespace vell::sharedui
