#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "moxcore/geom/Rect.h"
#include "moxui/render/Color.h"
#include "moxui/render/Palette.h"
#include "moxui/render/TextStyle.h"

namespace moxui::pictor {
class ImageInterface;
}

namespace moxui::render {

class Bitmap;
class TextLayout;

// A drawing surface over a Bitmap: rectangles, lines, polygons, images and text, in toolkit
// units with the origin moved and the drawing clipped as the painter goes down a node tree.
//
// The bitmap is not owned and must outlive the canvas. `scale` device pixels stand for one
// toolkit unit, the display scale: callers draw in toolkit units at every scale and the canvas
// alone turns them into device pixels. Rectangles, frames, lines, clips and images are placed
// on device pixel edges and frames and lines are a whole number of device pixels wide, so they
// stay crisp at fractional scales (1.25, 1.5) too; text is laid out in toolkit units and drawn
// at the device resolution. Other shapes are anti-aliased.
class Canvas {
public:
    explicit Canvas(Bitmap& target, float scale = 1.0f);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Saves the origin and the clip for the scope of the object.
    class ScopedState {
    public:
        explicit ScopedState(Canvas& canvas);
        ~ScopedState();
        ScopedState(const ScopedState&) = delete;
        ScopedState& operator=(const ScopedState&) = delete;

    private:
        Canvas& canvas;
    };

    void Translate(float dx, float dy);
    // Narrows the clip to `rect` (current coordinates).
    void ClipRect(const moxcore::geom::RectF& rect);
    // The part of the current coordinates that can still be drawn on; empty when nothing can.
    moxcore::geom::RectF GetClipBounds() const;
    // Device pixels per toolkit unit.
    float GetScale() const;
    // The colours painters draw with: the light palette until the renderer sets the window's.
    // The palette is copied.
    void SetPalette(const Palette& palette);
    const Palette& GetPalette() const;

    void FillRect(const moxcore::geom::RectF& rect, Color color);
    void FillRoundedRect(const moxcore::geom::RectF& rect, float radius, Color color);
    // A vertical gradient from `top` to `bottom`.
    void FillRoundedRectGradient(const moxcore::geom::RectF& rect, float radius, Color top,
                                 Color bottom);
    // A frame drawn inside `rect`, `lineWidth` wide.
    void StrokeRoundedRect(const moxcore::geom::RectF& rect, float radius, float lineWidth,
                           Color color);
    void DrawLine(moxcore::geom::PointF from, moxcore::geom::PointF to, float lineWidth,
                  Color color);
    void FillPolygon(std::initializer_list<moxcore::geom::PointF> points, Color color);
    // Scales the image into `rect`; an image known only by its resource name draws nothing.
    void DrawImage(const pictor::ImageInterface& image, const moxcore::geom::RectF& rect,
                   float opacity = 1.0f);

    // What the canvas lays out of any text, in UTF-16 units: a longer text is cut there (at a
    // character's start) and ends in "…", for text layout costs far more than linear time in
    // what it is given (a letter with thousands of combining marks) and no box shows more. A
    // wrapped text may run longer, up to the second limit. DrawText still records the whole
    // text of one it cut, for the tooltip.
    static constexpr std::size_t kMostLaidOutUnits = 1024;
    static constexpr std::size_t kMostLaidOutUnitsWrapped = 8192;
    // `text` as the canvas lays it out: itself, or cut as above.
    static std::u16string BoundedText(const std::u16string& text, bool wrapped = false);

    // The text as it shows in a box `width` wide after the style's truncation: the text itself
    // when it fits or the style does not truncate, else the shortened form ("…" included). For
    // multi-line styles the text comes back whole (pango wraps it and ellipsises the last line).
    std::u16string FitText(const std::u16string& text, float width, const TextStyle& style) const;
    // Width and height of the text laid out on one line (or wrapped to `wrapWidth` when it is
    // above zero).
    moxcore::geom::PointF MeasureText(const std::u16string& text, const TextStyle& style,
                                      float wrapWidth = 0.0f) const;
    // Draws the text into `box` as FitText shortens it, aligned as the style says; returns the
    // text drawn.
    std::u16string DrawText(const std::u16string& text, const moxcore::geom::RectF& box,
                            const TextStyle& style);

    // A text DrawText had to shorten: its box in the canvas's base coordinates (before any
    // Translate) and the text whole. The renderer hands them to the window for its tooltips.
    struct ShortenedText {
        moxcore::geom::RectF box;
        std::u16string text;
    };
    const std::vector<ShortenedText>& GetShortenedTexts() const;
    // Records `text` as what a tooltip over `box` (current coordinates) shows, as if it were a
    // text DrawText shortened there: for a row that tells more than it shows (a path).
    void RecordTooltip(const moxcore::geom::RectF& box, const std::u16string& text);

    // Draws one line laid out by TextLayout with its top-left at `origin`, unclipped and
    // untruncated, so that the layout's caret positions match the glyphs.
    void DrawLayout(const TextLayout& layout, moxcore::geom::PointF origin, Color color);

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace moxui::render
