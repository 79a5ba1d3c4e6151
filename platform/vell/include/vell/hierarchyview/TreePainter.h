#pragma once

#include <cstddef>
#include <string>

#include "moxcore/geom/Rect.h"

namespace moxui::render {
class Canvas;
struct TextStyle;
}  // namespace moxui::render

namespace vell::hierarchyview {

class HierarchyEntryBase;
class HierarchyGeometry;
class TreeControlBase;

// Paints a tree control's rows: background, selection highlight, twisty, image, the marks behind
// the text (HierarchyEntryBase::GetNodeTextMarks), text and the focus row, in track coordinates.
//
// Only the rows that meet the canvas's clip are visited: the first is found by its row number
// through the geometry (O(depth * log children)) and the next ones by walking on, so a frame
// costs the same for a hundred rows as for a hundred thousand.
class TreePainter {
public:
    explicit TreePainter(const TreeControlBase& paintedTree) : tree(paintedTree) {}

    void Paint(moxui::render::Canvas& canvas, bool viewHasFocus) const;

private:
    void PaintRow(moxui::render::Canvas& canvas, const HierarchyGeometry& geometry,
                  const HierarchyEntryBase& entry, std::size_t row,
                  const moxcore::geom::RectF& clip, bool viewHasFocus) const;
    // The entry's text marks (GetNodeTextMarks), behind the text that `box` shows.
    void PaintMarks(moxui::render::Canvas& canvas, const HierarchyEntryBase& entry,
                    const std::u16string& text, const moxcore::geom::RectF& box,
                    const moxui::render::TextStyle& style, bool onAccent) const;
    // The texts of the tree's columns after the name, at the right of the row; gives where the
    // first of them starts (the right edge of the name's room).
    float PaintColumns(moxui::render::Canvas& canvas, const HierarchyEntryBase& entry,
                       const moxcore::geom::RectF& rowRect, const moxcore::geom::RectF& clip,
                       bool onAccent) const;
    // The entry's dimmed second part (GetNodeDetail), after the `textWidth` its text took.
    void PaintDetail(moxui::render::Canvas& canvas, const HierarchyEntryBase& entry,
                     const moxcore::geom::RectF& box, float textWidth,
                     const moxui::render::TextStyle& textStyle, bool onAccent) const;
    void PaintTwisty(moxui::render::Canvas& canvas, const moxcore::geom::RectF& box,
                     const HierarchyEntryBase& entry, bool onAccent) const;

    const TreeControlBase& tree;
};

}  // namespace vell::hierarchyview
