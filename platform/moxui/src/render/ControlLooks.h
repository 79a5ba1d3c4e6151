#pragma once

#include <string>

#include "moxcore/geom/Rect.h"

namespace moxui::ui {
class OS_Window;
class UI_Node;
}  // namespace moxui::ui

namespace moxui::render {
class Canvas;
}

// Internal to libmoxui: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::render {

// How the toolkit's own node classes look. Below is painted before a node's children, Above
// after them (frames and scroll bars that lie over the content). `enabled` is false when the
// node or one of its parents is disabled. Nodes of other classes draw nothing here.
void PaintControlBelow(const ui::UI_Node& node, Canvas& canvas, bool enabled);
void PaintControlAbove(const ui::UI_Node& node, Canvas& canvas, bool enabled);
// Where the node's children may draw, in its own coordinates: its rectangle, or for a scroll
// view the part inside its frame and beside its bars.
moxcore::geom::RectF ChildClipRect(const ui::UI_Node& node);
// The keyboard focus ring round the window's focused control, over everything else; in window
// coordinates.
void PaintFocusRing(const ui::OS_Window& window, Canvas& canvas);
// The window's tooltip, if one shows and no window of its own shows it, below and right of the
// pointer and inside the window.
void PaintTooltip(const ui::OS_Window& window, Canvas& canvas);
// A tooltip's box: its size for `text`, and the box painted at `box`.
moxcore::geom::PointF TooltipSize(const Canvas& canvas, const std::u16string& text);
void PaintTooltipBox(Canvas& canvas, const std::u16string& text, const moxcore::geom::RectF& box);

}  // namespace moxui::render

#pragma GCC visibility pop
