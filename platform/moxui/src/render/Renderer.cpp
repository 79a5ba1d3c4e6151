/*
 * Paints a window's tree of nodes onto a canvas and wraps that in ways to get pixels: a whole new
 * bitmap, a repaired region of an existing frame, a tooltip picture, a PNG file. All window
 * painting passes through PaintWindow, which lays out, fills the background, walks the children
 * depth first and then adds the focus ring and tooltip. Geometry stays in window units, and the
 * canvas's scale maps it to device pixels. Each paint also replaces the window's list of shortened
 * texts, which the region repaint has to merge with the old one.
 */
#include "moxui/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ControlLooks.h"
#include "moxcore/utility/Error.h"
#include "moxui/pictor/SupplierInterface.h"
#include "moxui/render/Canvas.h"
#include "moxui/render/PaintableNode.h"
#include "moxui/render/Palette.h"
#include "moxui/render/Theme.h"
#include "moxui/ui/OS_Window.h"

namespace moxui::render {

namespace {

// Paints one node and its subtree from back to front: its look, its own content, its children in
// list order, then what lies over them. Later siblings therefore cover earlier ones.
void PaintNode(const ui::UI_Node& node, Canvas& canvas, bool enabled) {
    if (!node.UI_IsVisible()) {
        return;
    }
    const moxcore::geom::RectF rect = node.UI_GetLocalRectF(true);
    // Restores the translation and clip on every way out, the early return included, so the next
    // sibling starts from the parent's coordinates.
    Canvas::ScopedState state(canvas);
    canvas.Translate(rect.left, rect.top);
    canvas.ClipRect({0.0f, 0.0f, rect.width, rect.height});
    if (canvas.GetClipBounds().IsEmpty()) {
        return;  // nothing of it shows: its children cannot either
    }
    // Once false it stays false for the whole subtree, whatever a child says of itself.
    enabled = enabled && node.UI_IsEnabled();
    PaintControlBelow(node, canvas, enabled);
    if (const auto* paintable = dynamic_cast<const PaintableNode*>(&node)) {
        paintable->PaintContent(canvas);
    }
    {
        // A scope of its own, so that the children's narrower clip is gone before
        // PaintControlAbove draws the frame and scroll bars outside it.
        Canvas::ScopedState children(canvas);
        canvas.ClipRect(ChildClipRect(node));
        for (const ui::UI_Node::Ptr& child : node.GetChildren()) {
            PaintNode(*child, canvas, enabled);
        }
    }
    PaintControlAbove(node, canvas, enabled);
}

}  // namespace

void PaintWindow(ui::OS_Window& window, Canvas& canvas) {
    // Comes first, since the area and every rectangle read below depend on the layout.
    window.UI_LayoutIfNeeded();
    const moxcore::geom::RectF area = window.UI_GetLocalRectF(false);
    canvas.SetPalette(window.UI_GetPalette());
    Canvas::ScopedState state(canvas);
    canvas.ClipRect(area);
    canvas.FillRect(area, canvas.GetPalette().windowBackground);
    // The window is the root: its own rectangle is its origin, so its children are painted
    // directly in window coordinates.
    const bool enabled = window.UI_IsEnabled();
    // The canvas may already hold texts from earlier painting; only entries from this index on
    // belong to this frame.
    const std::size_t shortenedBefore = canvas.GetShortenedTexts().size();
    for (const ui::UI_Node::Ptr& child : window.GetChildren()) {
        PaintNode(*child, canvas, enabled);
    }
    PaintFocusRing(window, canvas);
    // What this frame had to shorten is what a tooltip can show whole.
    std::vector<ui::OS_Window::ShortenedText> shortened;
    const auto& all = canvas.GetShortenedTexts();
    for (std::size_t i = shortenedBefore; i < all.size(); ++i) {
        shortened.push_back({all[i].box, all[i].text});
    }
    // Collected before the tooltip is painted, so whatever the tooltip itself may add to the
    // canvas's list stays out of the window's.
    window.UI_SetShortenedTexts(std::move(shortened));
    PaintTooltip(window, canvas);
}

Bitmap RenderWindow(ui::OS_Window& window, float scale) {
    const moxcore::geom::RectF area = window.UI_GetLocalRectF(false);
    // Written as a negation so that NaN is refused too, as it fails every comparison.
    if (!(scale > 0.0f)) {
        moxcore::utility::ThrowError("RenderWindow: the scale must be above zero");
    }
    // Rounded to the nearest pixel: 101 units at a scale of 1.5 are 151.5 and give 152 pixels.
    Bitmap bitmap(static_cast<std::int32_t>(std::lround(area.width * scale)),
                  static_cast<std::int32_t>(std::lround(area.height * scale)));
    {
        Canvas canvas(bitmap, scale);
        PaintWindow(window, canvas);
    }
    return bitmap;
}

// Returns the pixels repainted, so the caller knows what to pass on. At a scale of 1.5, a region
// from 10.5 to 30.5 units across covers 15.75 to 45.75 pixels, widened to 15 to 46: 31 pixels,
// starting at 10 units.
moxcore::geom::Rect32 RepaintWindowRegion(ui::OS_Window& window, Bitmap& frame, float scale,
                                          const moxcore::geom::RectF& region) {
    if (!(scale > 0.0f)) {
        moxcore::utility::ThrowError("RepaintWindowRegion: the scale must be above zero");
    }
    // Outward to device pixels, so that every pixel the region touches is painted whole.
    const auto clampX = [&](double x) {
        // Clamped while still a double, so a region far outside the frame cannot overflow the
        // integer cast.
        return static_cast<std::int32_t>(std::clamp(x, 0.0, double(frame.GetWidth())));
    };
    const auto clampY = [&](double y) {
        return static_cast<std::int32_t>(std::clamp(y, 0.0, double(frame.GetHeight())));
    };
    const std::int32_t left = clampX(std::floor(double(region.left) * scale));
    const std::int32_t top = clampY(std::floor(double(region.top) * scale));
    const std::int32_t right = clampX(std::ceil(double(region.Right()) * scale));
    const std::int32_t bottom = clampY(std::ceil(double(region.Bottom()) * scale));
    // A region that is empty or misses the frame paints nothing and leaves the window's shortened
    // texts as they were.
    if (right <= left || bottom <= top) {
        return {};
    }
    const moxcore::geom::Rect32 pixels{left, top, right - left, bottom - top};
    // The same rectangle in units; the canvas puts a clip on device pixel edges, so this one
    // falls back on exactly `pixels`.
    const moxcore::geom::RectF units{float(left / double(scale)), float(top / double(scale)),
                                     float(pixels.width / double(scale)),
                                     float(pixels.height / double(scale))};
    // Gathered before painting, because PaintWindow replaces the window's list with only what this
    // pass shortened.
    std::vector<ui::OS_Window::ShortenedText> kept;
    for (const ui::OS_Window::ShortenedText& text : window.UI_GetShortenedTexts()) {
        if (!text.rect.Intersects(units)) {
            kept.push_back(text);
        }
    }
    {
        Canvas canvas(frame, scale);
        // Set before PaintWindow, whose own clips apply within it; the rest of the frame keeps its
        // pixels.
        canvas.ClipRect(units);
        PaintWindow(window, canvas);
    }
    // A node painted again for a corner in the region reports all its texts: those outside it
    // are kept already.
    for (const ui::OS_Window::ShortenedText& text : window.UI_GetShortenedTexts()) {
        if (text.rect.Intersects(units)) {
            kept.push_back(text);
        }
    }
    window.UI_SetShortenedTexts(std::move(kept));
    return pixels;
}

// Measuring needs a canvas but no real surface, so a single pixel serves. The size is in units,
// rounded up so that the text is not cut by a fraction.
moxcore::geom::PointF TooltipPictureSize(const std::u16string& text) {
    Bitmap scratch(1, 1);
    const Canvas canvas(scratch);
    const moxcore::geom::PointF size = TooltipSize(canvas, text);
    return {std::ceil(size.x), std::ceil(size.y)};
}

Bitmap RenderTooltip(const std::u16string& text, const Palette& palette, float scale) {
    if (!(scale > 0.0f)) {
        moxcore::utility::ThrowError("RenderTooltip: the scale must be above zero");
    }
    const moxcore::geom::PointF size = TooltipPictureSize(text);
    Bitmap bitmap(static_cast<std::int32_t>(std::lround(size.x * scale)),
                  static_cast<std::int32_t>(std::lround(size.y * scale)));
    {
        Canvas canvas(bitmap, scale);
        canvas.SetPalette(palette);
        // The box is given in units, as the canvas applies the scale; only the bitmap's size was
        // multiplied above.
        PaintTooltipBox(canvas, text, {0.0f, 0.0f, size.x, size.y});
    }
    return bitmap;
}

// Falls back to 1 when there is no supplier or it reports zero, a negative number or NaN, so the
// result always passes the scale checks above.
float DisplayScaleOf(const ui::OS_Window& window) {
    const pictor::SupplierInterface* supplier = window.UI_GetDrawSupplier();
    const float scale = supplier != nullptr ? supplier->GetDisplayScale() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

void SnapshotToPng(ui::OS_Window& window, const std::string& path) {
    const moxcore::geom::RectF area = window.UI_GetLocalRectF(false);
    // Checked before rendering, so an empty window ends in an error that names the path rather
    // than in a picture without pixels.
    if (area.IsEmpty()) {
        moxcore::utility::ThrowError("SnapshotToPng: the window has no area to picture for " +
                                     path);
    }
    RenderWindow(window, DisplayScaleOf(window)).WritePng(path);
}

}  // namespace moxui::render
