/*
 * Paints the part of a tree list that lies within the canvas's clip. Paint fills the background,
 * turns the clip into a range of rows and hands each to PaintRow, which works from back to front:
 * band, twisty, image, columns, marks, name, detail and focus ring. The columns are painted before
 * the name because PaintColumns returns the edge at which the name must end. Colours follow from
 * two facts passed along or asked again at each step: whether the tree is enabled and whether the
 * row sits on the accent band.
 */
#include "vell/hierarchyview/TreePainter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "moxui/render/Canvas.h"
#include "moxui/render/Palette.h"
#include "moxui/render/Theme.h"
#include "vell/hierarchyview/HierarchyEntryBase.h"
#include "vell/hierarchyview/HierarchyGeometry.h"
#include "vell/hierarchyview/TreeControlBase.h"

namespace vell::hierarchyview {

namespace {

namespace theme = moxui::render::theme;
using moxcore::geom::RectF;

// Keeps the columns clear of the strip at the right where a scroll bar may lie, whether or not one
// is showing.
constexpr float kTextRightMargin = theme::kScrollBarWidth + 4.0f;
constexpr float kMarkRadius = 2.0f;
// A row's second part: dimmed, still 4.5:1 on the list's white.
constexpr float kDetailGap = 8.0f;
// Taken from the left of a column's own width, so the text of one column cannot touch the one
// before it.
constexpr float kColumnGap = 6.0f;

}  // namespace

void TreePainter::Paint(moxui::render::Canvas& canvas, bool viewHasFocus) const {
    const RectF clip = canvas.GetClipBounds();
    if (clip.IsEmpty()) {
        return;
    }
    // Comes before the check for rows, so an empty tree still gets its background.
    canvas.FillRect(clip, canvas.GetPalette().viewBackground);
    const HierarchyGeometry& geometry = tree.GetGeometry();
    const std::size_t rows = geometry.RowCount();
    const float rowHeight = geometry.GetRowHeight();
    // A row height of zero would make the divisions below meaningless, and a clip that ends above
    // the first row shows none.
    if (rows == 0 || rowHeight <= 0.0f || clip.Bottom() <= 0.0f) {
        return;
    }
    // The range is half open and includes rows that are only partly in the clip. With rows 20 high
    // and a clip from 30 to 70, first is 1 and end is 4, so rows 1, 2 and 3 are painted. The lower
    // bound of zero matters because converting a negative float to an unsigned type is undefined.
    const auto first = static_cast<std::size_t>(std::max(0.0f, std::floor(clip.top / rowHeight)));
    const auto end = std::min(
        rows, static_cast<std::size_t>(std::max(0.0f, std::ceil(clip.Bottom() / rowHeight))));
    // Only the first entry is looked up by its row; the loop then steps from entry to entry with
    // NextShown. Row and entry must advance together, since the row gives the place and the entry
    // the content.
    const HierarchyEntryBase* entry = first < end ? geometry.EntryAtRow(first) : nullptr;
    for (std::size_t row = first; row < end && entry != nullptr; ++row) {
        PaintRow(canvas, geometry, *entry, row, clip, viewHasFocus);
        entry = geometry.NextShown(entry);
    }
}

void TreePainter::PaintRow(moxui::render::Canvas& canvas, const HierarchyGeometry& geometry,
                           const HierarchyEntryBase& entry, std::size_t row, const RectF& clip,
                           bool viewHasFocus) const {
    auto* mutableEntry = const_cast<HierarchyEntryBase*>(&entry);  // the queries only read
    const RectF rowRect = geometry.RowRect(row);
    // The band spans the clip's width rather than the row's, so selection and hover reach both
    // edges of the painted area.
    const RectF band{clip.left, rowRect.top, clip.width, rowRect.height};
    const bool selected = tree.IsEntrySelected(mutableEntry);
    // Accent colours need all three: a selected row in a disabled tree, or in one without focus,
    // gets the inactive band and keeps its ordinary text colours.
    const bool onAccent = selected && viewHasFocus && tree.IsEnabled();
    if (selected) {
        // Selection wins over hover: a selected row under the mouse shows no hover colour.
        canvas.FillRect(
            band, onAccent ? canvas.GetPalette().selection : canvas.GetPalette().inactiveSelection);
    } else if (tree.GetHoverEntry() == &entry) {
        canvas.FillRect(band, canvas.GetPalette().rowHover);
    }
    PaintTwisty(canvas, geometry.TwistyRect(&entry), entry, onAccent);
    if (const HierarchyEntryBase::ImagePtr image = entry.GetNodeImage()) {
        canvas.DrawImage(*image, geometry.ImageRect(&entry), tree.IsEnabled() ? 1.0f : 0.5f);
    }
    std::u16string text;
    entry.GetNodeText(0, text);
    const RectF textRect = geometry.TextRect(&entry);
    const float columnsLeft = PaintColumns(canvas, entry, rowRect, clip, onAccent);
    // The name ends at its own rectangle or at the leftmost column, whichever comes first. The
    // difference can be zero or negative in a narrow view; PaintMarks and PaintDetail both test
    // for that.
    const float right = std::min(textRect.Right(), columnsLeft);
    moxui::render::TextStyle style;
    const NodeFont font = entry.GetNodeFont();
    style.size = font.size;
    style.bold = font.bold;
    style.italic = font.italic;
    style.truncation = entry.GetNodeTextTruncation();
    style.color = !tree.IsEnabled() ? canvas.GetPalette().disabledText
                  : onAccent        ? canvas.GetPalette().selectionText
                                    : canvas.GetPalette().viewText;
    const RectF box{textRect.left, textRect.top, right - textRect.left, textRect.height};
    // The marks go beneath the name, so they must be painted before it.
    PaintMarks(canvas, entry, text, box, style, onAccent);
    // The text handed back, not the full name, is measured for the detail, so that the detail
    // follows what is really on screen when the name was shortened.
    const std::u16string drawn = canvas.DrawText(text, box, style);
    PaintDetail(canvas, entry, box, canvas.MeasureText(drawn, style).x, style, onAccent);
    canvas.RecordTooltip(box, entry.GetNodeTooltip());
    // Painted last, so that neither the band nor the text covers the ring. The focused row need
    // not be selected, hence the two colours.
    if (viewHasFocus && tree.GetFocusItem() == &entry) {
        canvas.StrokeRoundedRect(
            band, 0.0f, 1.0f,
            onAccent ? canvas.GetPalette().selectionText : canvas.GetPalette().focusRing);
    }
}

// Lays the columns out from the right edge towards the left and returns the left edge of the
// leftmost one shown. If the right edge is at 380 and the widths are 120 and 80, the second column
// starts at 300, the first at 180, and 180 is returned. With no column shown the result is the
// right edge itself.
float TreePainter::PaintColumns(moxui::render::Canvas& canvas, const HierarchyEntryBase& entry,
                                const RectF& rowRect, const RectF& clip, bool onAccent) const {
    const std::vector<float> widths = tree.GetShownColumnWidths();
    float right = clip.Right() - kTextRightMargin;
    moxui::render::TextStyle style;
    const moxui::render::Palette& palette = canvas.GetPalette();
    style.color = !tree.IsEnabled() ? palette.disabledText
                  : onAccent        ? palette.selectionText
                                    : palette.hintText;
    // Counts down to 1 because text index 0 is the name, so widths[i - 1] belongs to text i.
    // Counting this way also keeps the unsigned index from wrapping below zero.
    for (std::size_t i = widths.size(); i > 0; --i) {
        const float width = widths[i - 1];
        if (width <= 0.0f) {
            continue;  // given way to the name
        }
        right -= width;
        std::u16string text;
        entry.GetNodeText(static_cast<std::uint32_t>(i), text);
        // The last column (a size) lines up on its right, the others on their left.
        style.horizontal = i == widths.size() ? moxui::render::HorizontalAlignment::kRight
                                              : moxui::render::HorizontalAlignment::kLeft;
        canvas.DrawText(text, {right + kColumnGap, rowRect.top, width - kColumnGap, rowRect.height},
                        style);
    }
    return right;
}

// Paints the second part of a row in the room the name left over. It takes the name's style, so
// size and italics match, but is never bold and is shortened as a path.
void TreePainter::PaintDetail(moxui::render::Canvas& canvas, const HierarchyEntryBase& entry,
                              const RectF& box, float textWidth,
                              const moxui::render::TextStyle& textStyle, bool onAccent) const {
    const std::u16string detail = entry.GetNodeDetail();
    const float left = box.left + textWidth + kDetailGap;
    // A name that fills its box leaves no room, and the detail is then dropped entirely.
    if (detail.empty() || left >= box.Right()) {
        return;
    }
    moxui::render::TextStyle style = textStyle;
    style.bold = false;
    style.truncation = moxui::render::TextTruncation::kPathEllipsis;
    const moxui::render::Palette& palette = canvas.GetPalette();
    style.color = !tree.IsEnabled() ? palette.disabledText
                  : onAccent        ? palette.selectionText
                                    : palette.hintText;
    canvas.DrawText(detail, {left, box.top, box.Right() - left, box.height}, style);
}

// Paints a rounded patch behind each marked range of the name. Each patch is placed by measuring
// the text before the range and the text up to its end, in the same style the name is drawn with;
// another style would shift the patches.
void TreePainter::PaintMarks(moxui::render::Canvas& canvas, const HierarchyEntryBase& entry,
                             const std::u16string& text, const RectF& box,
                             const moxui::render::TextStyle& style, bool onAccent) const {
    const std::vector<moxcore::utility::TextRange> marks = entry.GetNodeTextMarks();
    if (marks.empty() || box.width <= 0.0f) {
        return;
    }
    // A shortened text keeps its start: marks run to where the shown part ends.
    const std::u16string shown = canvas.FitText(text, box.width, style);
    // The last unit of a shortened text is taken to be the ellipsis and not counted. If a name of
    // 20 units is shown as 12, kept is 11, and a mark from 9 with length 5 ends at 11 instead of
    // 14.
    const std::size_t kept = shown == text ? text.size() : shown.empty() ? 0 : shown.size() - 1;
    const float height = canvas.MeasureText(text, style).y;
    const float top = box.top + std::max(0.0f, (box.height - height) / 2);
    for (const moxcore::utility::TextRange& mark : marks) {
        // Stopping here instead of skipping relies on the marks being in ascending order of start.
        if (mark.start >= kept) {
            break;
        }
        const std::size_t end = std::min(mark.start + mark.length, kept);
        const float left = box.left + canvas.MeasureText(text.substr(0, mark.start), style).x;
        const float markRight =
            std::min(box.Right(), box.left + canvas.MeasureText(text.substr(0, end), style).x);
        if (markRight > left) {
            // One unit wider on each side than the letters it covers.
            canvas.FillRoundedRect(
                {left - 1, top, markRight - left + 2, std::min(height, box.height)}, kMarkRadius,
                onAccent ? canvas.GetPalette().markOnSelection : canvas.GetPalette().mark);
        }
    }
}

void TreePainter::PaintTwisty(moxui::render::Canvas& canvas, const RectF& box,
                              const HierarchyEntryBase& entry, bool onAccent) const {
    const bool expanded = entry.IsExpanded();
    // An expanded entry needs children to be closable, while a closed one is only asked whether it
    // can expand.
    if (expanded ? !entry.HasChildren() : !entry.CanExpand()) {
        return;  // nothing to open or close
    }
    const HierarchyEntryBase::ImagePtr image =
        expanded ? tree.GetExpandedTwisty() : tree.GetUnExpandedTwisty();
    if (image) {
        // The image is drawn as a centred square of the shorter side, so a box that is not square
        // does not distort it.
        const float side = std::min(box.width, box.height);
        canvas.DrawImage(*image, {box.left + (box.width - side) / 2,
                                  box.top + (box.height - side) / 2, side, side});
        return;
    }
    const float cx = box.left + box.width / 2;
    const float cy = box.top + box.height / 2;
    const moxui::render::Color color =
        onAccent ? canvas.GetPalette().selectionText : canvas.GetPalette().twisty;
    // Without an image a triangle is drawn around the box's centre: pointing down when expanded,
    // right when closed.
    if (expanded) {
        canvas.FillPolygon({{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 3}}, color);
    } else {
        canvas.FillPolygon({{cx - 2, cy - 4}, {cx + 3, cy}, {cx - 2, cy + 4}}, color);
    }
}

}  // namespace vell::hierarchyview
