#pragma once

#include <string>

#include "moxcore/geom/Rect.h"
#include "moxui/render/Bitmap.h"
#include "moxui/render/Palette.h"

namespace moxui::ui {
class OS_Window;
}

namespace moxui::render {

class Canvas;

// The toolkit's renderer: it paints a window and every visible node in it as a desktop dialog
// looks. Labels, text buttons (default, pressed, focused and disabled), popups and their open
// menus, scroll views with their scroll bars, the keyboard focus; nodes of other libraries
// paint themselves through PaintableNode. Each node is clipped to its own rectangle and to its
// parents', so nothing is drawn outside it, and a node wholly outside the clip is not visited.

// Paints `window` onto `canvas`, whose coordinates are the window's, after bringing its
// deferred layout up to date (UI_Node::UI_LayoutIfNeeded).
void PaintWindow(ui::OS_Window& window, Canvas& canvas);

// A picture of the window at its current size, `scale` device pixels per unit.
Bitmap RenderWindow(ui::OS_Window& window, float scale = 1.0f);

// Paints again the part of `frame`, a picture of `window` at `scale` as RenderWindow made it,
// that `region` (window coordinates) covers, widened to whole device pixels: the pixels come out
// as a whole new picture would have them, and the rest of `frame` is left alone. Returns that
// part in device pixels (empty when the region misses the frame). The shortened texts the window
// keeps for its tooltips are those of the part painted again and, elsewhere, the earlier ones.
moxcore::geom::Rect32 RepaintWindowRegion(ui::OS_Window& window, Bitmap& frame, float scale,
                                          const moxcore::geom::RectF& region);

// A tooltip as a window of its own shows it: `text` in the palette's tooltip colours, framed,
// `scale` device pixels per unit; TooltipPictureSize is its size in units.
moxcore::geom::PointF TooltipPictureSize(const std::u16string& text);
Bitmap RenderTooltip(const std::u16string& text, const Palette& palette, float scale);

// The display scale the window is drawn at: its draw supplier's, 1 without one.
float DisplayScaleOf(const ui::OS_Window& window);

// Writes the picture of the window (a dialog, in either backend) to `path` as PNG, at the
// window's display scale: a 595 x 452 dialog at scale 2 is a picture of 1190 x 904. Throws
// moxcore Error when the window has no area or the file cannot be written.
void SnapshotToPng(ui::OS_Window& window, const std::string& path);

}  // namespace moxui::render
