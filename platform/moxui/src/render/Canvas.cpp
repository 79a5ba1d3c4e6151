/*
 * Draws shapes, images and text through cairo and pango straight into a Bitmap's pixels, so the
 * Bitmap must outlive the Canvas. Coordinates are toolkit units, which the scale turns into device
 * pixels, and most edges are snapped to whole device pixels. DrawText bounds the text's length,
 * lets Fit shorten it to the box, then lays out and paints the result, recording the full text
 * whenever it was cut. A single pango layout serves all measuring and drawing, so each use sets it
 * up anew and ends the previous one.
 */
#include "moxui/render/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CairoHandles.h"
#include "SharedFontMap.h"
#include "moxcore/utility/UnicodeString.h"
#include "moxui/pictor/ImageInterface.h"
#include "moxui/pictor/VectorImage.h"
#include "moxui/render/Bitmap.h"
#include "moxui/render/TextLayout.h"

namespace moxui::render {

namespace {

constexpr const char* kFontFamily = kTextFontFamily;
constexpr const char* kEllipsis = "\u2026";

void SetSource(cairo_t* cr, Color color) {
    cairo_set_source_rgba(cr, RedOf(color) / 255.0, GreenOf(color) / 255.0, BlueOf(color) / 255.0,
                          AlphaOf(color) / 255.0);
}

// Only adds the path; the caller fills or strokes it. The radius is held to half the shorter side,
// so a 20 x 10 box asked for a radius of 8 gets 5.
void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::clamp(r, 0.0, std::min(w, h) / 2.0);
    if (r <= 0.0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    constexpr double kQuarter = M_PI / 2.0;
    // Without a new sub-path, cairo would first draw a line from the current point to the first
    // arc. The arcs run clockwise from the top right corner, and cairo joins them with the
    // straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kQuarter, 0.0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0.0, kQuarter);
    cairo_arc(cr, x + r, y + h - r, r, kQuarter, 2 * kQuarter);
    cairo_arc(cr, x + r, y + r, r, 2 * kQuarter, 3 * kQuarter);
    cairo_close_path(cr);
}

// Premultiplied copy of an image's straight ARGB pixels, as cairo wants them, each pixel
// repeated `factor` times across and down.
std::vector<std::uint32_t> Premultiplied(const pictor::ImageInterface& image, int factor) {
    const auto width = static_cast<std::size_t>(image.GetWidth());
    const auto height = static_cast<std::size_t>(image.GetHeight());
    const auto f = static_cast<std::size_t>(factor);
    std::vector<std::uint32_t> out(width * height * f * f);
    const std::uint32_t* in = image.GetPixels();
    for (std::size_t y = 0; y < height * f; ++y) {
        for (std::size_t x = 0; x < width * f; ++x) {
            // Integer division repeats each source pixel: with a factor of 2, output columns 4 and
            // 5 both read column 2.
            const std::uint32_t p = in[(y / f) * width + x / f];
            const std::uint32_t a = p >> 24;
            // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100. At
            // alpha 255 a channel stays exactly as it was.
            const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            out[y * width * f + x] = (a << 24) | (mul((p >> 16) & 0xFF) << 16) |
                                     (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
        }
    }
    return out;
}

}  // namespace

class Canvas::Impl {
public:
    Impl(Bitmap& target, float scale)
        : scale(scale),
          palette(Palette::Light()),
          surface(cairo_image_surface_create_for_data(
              reinterpret_cast<unsigned char*>(target.GetData()), CAIRO_FORMAT_ARGB32,
              target.GetWidth(), target.GetHeight(), target.GetWidth() * 4)),
          cr(cairo_create(surface.get())) {
        // From here on callers' units are scaled; at 1.5, a length of 10 covers 15 device pixels.
        cairo_scale(cr.get(), scale, scale);
        const PangoContextPtr context(pango_font_map_create_context(SharedFontMap()));
        pango_cairo_update_context(cr.get(), context.get());
        layout.reset(pango_layout_new(context.get()));  // the layout holds its own reference
        // Fixed font options, so that text measures the same on every surface and machine
        // setting: grey anti-aliasing, no hinting of outlines or metrics.
        const CairoFontOptionsPtr options(cairo_font_options_create());
        cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(pango_layout_get_context(layout.get()), options.get());
        // The options were changed in the context behind the layout's back, so it has to be told
        // to drop what it worked out before.
        pango_layout_context_changed(layout.get());
    }

    // Keeps `box` (current coordinates) in the base coordinates, unscaled.
    void RecordShortened(const moxcore::geom::RectF& box, const std::u16string& text) {
        double x1 = box.left;
        double y1 = box.top;
        double x2 = box.Right();
        double y2 = box.Bottom();
        // The device position includes the scale and any Translate; dividing by the scale takes
        // only the scale out. At 1.5, a left edge of 20 after a shift of 10 is 45 on the device
        // and is kept as 30.
        cairo_user_to_device(cr.get(), &x1, &y1);
        cairo_user_to_device(cr.get(), &x2, &y2);
        shortened.push_back(
            {{static_cast<float>(x1 / scale), static_cast<float>(y1 / scale),
              static_cast<float>((x2 - x1) / scale), static_cast<float>((y2 - y1) / scale)},
             text});
    }

    // The point moved to the nearest device pixel corner, in current coordinates.
    moxcore::geom::PointF SnapPoint(double x, double y) const {
        cairo_user_to_device(cr.get(), &x, &y);
        // At a scale of 1.5, x = 1 lies at 1.5 on the device, moves to 2 and comes back as about
        // 1.33.
        x = std::round(x);
        y = std::round(y);
        cairo_device_to_user(cr.get(), &x, &y);
        return {static_cast<float>(x), static_cast<float>(y)};
    }

    // The rectangle with its edges moved to device pixel edges, so that a fill covers whole
    // pixels at any scale (1.5 included) instead of blurring its border over two.
    moxcore::geom::RectF SnapRect(const moxcore::geom::RectF& rect) const {
        // Both corners are snapped, not the size, so rectangles that share an edge still share it
        // afterwards, with no gap or overlap. A very thin one may end up with no width or height.
        const moxcore::geom::PointF topLeft = SnapPoint(rect.left, rect.top);
        const moxcore::geom::PointF bottomRight = SnapPoint(rect.Right(), rect.Bottom());
        return {topLeft.x, topLeft.y, std::max(0.0f, bottomRight.x - topLeft.x),
                std::max(0.0f, bottomRight.y - topLeft.y)};
    }

    // Each shape's corners placed in `rect` and moved to device pixel corners; the shapes are
    // painted as one group, so that `opacity` applies to the picture, not to each layer.
    void DrawVector(const pictor::VectorImage& image, const moxcore::geom::RectF& rect,
                    float opacity) {
        if (rect.IsEmpty() || opacity <= 0.0f) {
            return;
        }
        // Toolkit units per grid unit: a grid 24 wide drawn 48 wide gives 2, so a corner at 5
        // lands 10 from the left.
        const double unitX = rect.width / image.GetWidth();
        const double unitY = rect.height / image.GetHeight();
        cairo_t* context = cr.get();
        const bool translucent = opacity < 1.0f;
        if (translucent) {
            cairo_push_group(context);
        }
        for (const pictor::VectorImage::Shape& shape : image.GetShapes()) {
            bool first = true;
            for (const moxcore::geom::PointF& corner : shape.corners) {
                // Equal corners of neighbouring shapes snap to the same point, so their shared
                // edges still meet.
                const moxcore::geom::PointF p =
                    SnapPoint(rect.left + corner.x * unitX, rect.top + corner.y * unitY);
                if (first) {
                    cairo_move_to(context, p.x, p.y);
                    first = false;
                } else {
                    cairo_line_to(context, p.x, p.y);
                }
            }
            cairo_close_path(context);
            SetSource(context, shape.color);
            // Filling also clears the path, so the next shape starts with an empty one.
            cairo_fill(context);
        }
        if (translucent) {
            cairo_pop_group_to_source(context);
            cairo_paint_with_alpha(context, opacity);
        }
    }

    // A line width in current units that is a whole number of device pixels, one at least.
    double SnapLineWidth(float lineWidth) const {
        // A width of 1 at a scale of 1.5 rounds to 2 device pixels, about 1.33 units; a width of
        // 0.2 at scale 1 becomes 1.
        return std::max(1.0, std::round(static_cast<double>(lineWidth) * scale)) / scale;
    }

    float scale;
    Palette palette;
    std::vector<Canvas::ShortenedText> shortened;
    // The declaration order matters: the context is made from the surface, and members are
    // destroyed in reverse, so the layout and the context go before the surface.
    CairoSurfacePtr surface;
    CairoContextPtr cr;
    PangoLayoutPtr layout;

    // Prepares the shared layout for `utf8` in `style`, one line unless wrapWidth > 0.
    PangoLayout* Layout(const std::string& utf8, const TextStyle& style, float wrapWidth,
                        float maxHeight) const {
        // Every setting below is written on each call, as the layout still carries those of the
        // text before.
        PangoLayout* layout = this->layout.get();
        const PangoFontDescriptionPtr font(pango_font_description_from_string(kFontFamily));
        // An absolute size is in the context's units rather than points, so the screen's
        // resolution does not alter it.
        pango_font_description_set_absolute_size(font.get(), style.size * PANGO_SCALE);
        pango_font_description_set_weight(font.get(),
                                          style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(font.get(),
                                         style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_layout_set_font_description(layout, font.get());
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
        // In single-paragraph mode a line break in the text does not start a new line.
        pango_layout_set_single_paragraph_mode(layout, wrapWidth <= 0.0f);
        if (wrapWidth > 0.0f) {
            pango_layout_set_width(layout, static_cast<int>(wrapWidth * PANGO_SCALE));
            // Lines break between words, and inside a word only when it is too long for a line of
            // its own.
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        } else {
            pango_layout_set_width(layout, -1);
        }
        // Pango shortens wrapped text only, and only when a height limit is given; single lines
        // are cut beforehand by Fit.
        const bool ellipsize =
            maxHeight > 0.0f && wrapWidth > 0.0f && style.truncation != TextTruncation::kNone;
        pango_layout_set_height(layout, ellipsize ? static_cast<int>(maxHeight * PANGO_SCALE) : -1);
        pango_layout_set_ellipsize(layout, ellipsize ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
        PangoAlignment align = PANGO_ALIGN_LEFT;
        if (style.horizontal == HorizontalAlignment::kCenter) {
            align = PANGO_ALIGN_CENTER;
        } else if (style.horizontal == HorizontalAlignment::kRight) {
            align = PANGO_ALIGN_RIGHT;
        }
        pango_layout_set_alignment(layout, align);
        return layout;
    }

    // Measures the text as one line. This takes over the shared layout, so a pointer from an
    // earlier Layout call then describes this text.
    float LineWidth(const std::string& utf8, const TextStyle& style) const {
        int width = 0;
        int height = 0;
        pango_layout_get_pixel_size(Layout(utf8, style, 0.0f, 0.0f), &width, &height);
        return static_cast<float>(width);
    }

    // Byte offsets in `utf8` where a cut leaves whole characters (cluster boundaries).
    std::vector<std::size_t> CutPoints(const std::string& utf8, const TextStyle& style) const {
        PangoLayout* l = Layout(utf8, style, 0.0f, 0.0f);
        int count = 0;
        const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(l, &count);
        std::vector<std::size_t> cuts;
        const char* start = utf8.c_str();
        const char* p = start;
        // Pango gives one more attribute than there are characters, the last for the end of the
        // text, so the whole length is among the cuts.
        for (int i = 0; i < count; ++i) {
            if (attrs[i].is_cursor_position) {
                cuts.push_back(static_cast<std::size_t>(p - start));
            }
            // Stepping on from the end would leave the string.
            if (static_cast<std::size_t>(p - start) >= utf8.size()) {
                break;
            }
            p = g_utf8_next_char(p);
        }
        return cuts;
    }

    // The longest candidate (by index into `cuts`) that `fits`; -1 when none.
    template <typename Fits>
    static std::ptrdiff_t LongestFitting(const std::vector<std::size_t>& cuts, Fits fits) {
        // A binary search in which everything up to lo fits and everything from hi on does not, so
        // a longer candidate must never fit where a shorter one failed. With five cuts of which
        // three fit, it tries index 2, then 3, and returns 2.
        std::ptrdiff_t lo = -1;
        auto hi = static_cast<std::ptrdiff_t>(cuts.size());
        while (hi - lo > 1) {
            const std::ptrdiff_t mid = lo + (hi - lo) / 2;
            if (fits(cuts[static_cast<std::size_t>(mid)])) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        return lo;
    }

    // Drops blanks that would otherwise stand between the kept text and the ellipsis. Both are
    // single bytes, so no UTF-8 character is split.
    static std::string TrimmedEnd(std::string text) {
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
            text.pop_back();
        }
        return text;
    }

    // A file name cut in the middle: `n` characters of its stem kept, two thirds of them at
    // the start and the rest before the whole extension.
    std::string MiddleCut(const std::string& utf8, const std::vector<std::size_t>& stemCuts,
                          std::size_t extension, std::size_t n) const {
        // Two thirds rounded up: n = 4 keeps 3 at the start and 1 at the end, so "longname.txt"
        // becomes "lon…e.txt". With n = 1 the tail is empty.
        const std::size_t head = (2 * n + 2) / 3;
        const std::size_t tail = n - head;
        const std::size_t last = stemCuts.size() - 1;  // the cut at the extension's start
        const std::string start = TrimmedEnd(utf8.substr(0, stemCuts[head]));
        std::string end = utf8.substr(stemCuts[last - tail], extension - stemCuts[last - tail]);
        // If the tail is empty or all blanks, the search gives npos and the erase clears whatever
        // is there.
        end.erase(0, end.find_first_not_of(" \t"));
        return start + kEllipsis + end + utf8.substr(extension);
    }

    // The file name `utf8` fitted into `width` by a middle cut; empty when "…" and the
    // extension alone do not fit.
    std::string FitFileName(const std::string& utf8, const std::vector<std::size_t>& cuts,
                            float width, const TextStyle& style) const {
        // Only the last dot counts, so "archive.tar.gz" keeps ".gz" and the rest is stem.
        std::size_t extension = utf8.rfind('.');
        if (extension == std::string::npos || extension == 0) {
            extension = utf8.size();  // no extension (or a dot file): only the stem is cut
        }
        std::vector<std::size_t> stemCuts;
        std::copy_if(cuts.begin(), cuts.end(), std::back_inserter(stemCuts),
                     [extension](std::size_t cut) { return cut <= extension; });
        // MiddleCut relies on the first cut being 0 and the last being the extension's start, so
        // either is added when the cuts lack it.
        if (stemCuts.empty() || stemCuts.back() != extension) {
            stemCuts.push_back(extension);
        }
        if (stemCuts.front() != 0) {
            stemCuts.insert(stemCuts.begin(), 0);
        }
        // Stem characters that can be kept, from 0 up to all but one (all would need no cut).
        std::vector<std::size_t> counts(stemCuts.size() > 1 ? stemCuts.size() - 1 : 0);
        // Each entry equals its own index, which lets LongestFitting search over numbers of kept
        // characters instead of byte offsets.
        for (std::size_t i = 0; i < counts.size(); ++i) {
            counts[i] = i;
        }
        const auto best = LongestFitting(counts, [&](std::size_t n) {
            return LineWidth(MiddleCut(utf8, stemCuts, extension, n), style) <= width;
        });
        // An empty result tells Fit to try an ellipsis at the end instead.
        return best < 0 ? std::string() : MiddleCut(utf8, stemCuts, extension, counts[best]);
    }

    // Returns the text unchanged if it fits or may not be cut, otherwise a shortened copy, which
    // is empty when not even the ellipsis fits.
    std::string Fit(const std::string& utf8, float width, const TextStyle& style) const {
        if (style.multiLine || style.truncation == TextTruncation::kNone ||
            LineWidth(utf8, style) <= width) {
            return utf8;
        }
        const std::vector<std::size_t> cuts = CutPoints(utf8, style);
        if (style.truncation == TextTruncation::kFileNameEllipsis) {
            const std::string middle = FitFileName(utf8, cuts, width, style);
            if (!middle.empty()) {
                return middle;
            }
            TextStyle end = style;
            end.truncation = TextTruncation::kEndEllipsis;
            // This calls itself once at most, since the changed style goes past the file name
            // branch.
            return Fit(utf8, width, end);
        }
        // This style cuts plainly, with no ellipsis.
        if (style.truncation == TextTruncation::kEnd) {
            const auto best = LongestFitting(cuts, [&](std::size_t cut) {
                return LineWidth(utf8.substr(0, cut), style) <= width;
            });
            return best < 0 ? std::string() : utf8.substr(0, cuts[best]);
        }
        std::string tail = kEllipsis;
        std::size_t headLimit = utf8.size();
        if (style.truncation == TextTruncation::kPathEllipsis) {
            const std::size_t slash = utf8.rfind('/');
            // Keeps the last part of a path whole if it fits behind an ellipsis, so
            // "/home/user/a.txt" may become "/home/u…/a.txt". A slash only at the very start
            // leaves no head to shorten, and the text is then cut at its end.
            if (slash != std::string::npos && slash > 0 &&
                LineWidth(kEllipsis + utf8.substr(slash), style) <= width) {
                tail += utf8.substr(slash);
                // The head may not run past this slash, or part of the kept name would appear
                // twice.
                headLimit = slash;
            }
        }
        std::vector<std::size_t> headCuts;
        std::copy_if(cuts.begin(), cuts.end(), std::back_inserter(headCuts),
                     [headLimit](std::size_t cut) { return cut <= headLimit; });
        const auto best = LongestFitting(headCuts, [&](std::size_t cut) {
            return LineWidth(TrimmedEnd(utf8.substr(0, cut)) + tail, style) <= width;
        });
        if (best < 0) {
            // No head fitted, so the tail stands alone if there is room for it.
            return LineWidth(tail, style) <= width ? tail : std::string();
        }
        return TrimmedEnd(utf8.substr(0, headCuts[best])) + tail;
    }
};

Canvas::Canvas(Bitmap& target, float scale) : impl(std::make_unique<Impl>(target, scale)) {}

Canvas::~Canvas() = default;

Canvas::ScopedState::ScopedState(Canvas& canvas) : canvas(canvas) {
    // Covers the clip and the translation but not the palette, which lives outside cairo. Scopes
    // must end in the reverse order of their start, as cairo keeps saved states on a stack.
    cairo_save(canvas.impl->cr.get());
}

Canvas::ScopedState::~ScopedState() {
    cairo_restore(canvas.impl->cr.get());
}

void Canvas::Translate(float dx, float dy) {
    // Adds to the translations already in force; only the end of a ScopedState takes it back.
    cairo_translate(impl->cr.get(), dx, dy);
}

void Canvas::ClipRect(const moxcore::geom::RectF& rect) {
    // A negative size counts as empty, and an empty clip hides all later drawing.
    const moxcore::geom::RectF snapped = impl->SnapRect(
        {rect.left, rect.top, std::max(rect.width, 0.0f), std::max(rect.height, 0.0f)});
    cairo_rectangle(impl->cr.get(), snapped.left, snapped.top, snapped.width, snapped.height);
    // Cairo intersects this with the present clip, so the area can only shrink until a ScopedState
    // ends.
    cairo_clip(impl->cr.get());
}

moxcore::geom::RectF Canvas::GetClipBounds() const {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    // The bounds come in current coordinates: after Translate(10, 0) the same clip reads 10
    // further left.
    cairo_clip_extents(impl->cr.get(), &x1, &y1, &x2, &y2);
    if (x2 <= x1 || y2 <= y1) {
        return {};
    }
    return {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2 - x1),
            static_cast<float>(y2 - y1)};
}

void Canvas::RecordTooltip(const moxcore::geom::RectF& box, const std::u16string& text) {
    // Goes into the same list as the texts that DrawText shortens.
    if (!box.IsEmpty() && !text.empty()) {
        impl->RecordShortened(box, text);
    }
}

const std::vector<Canvas::ShortenedText>& Canvas::GetShortenedTexts() const {
    // The list belongs to the canvas and grows as more is drawn.
    return impl->shortened;
}

float Canvas::GetScale() const {
    return impl->scale;
}

void Canvas::SetPalette(const Palette& palette) {
    // Only kept for those who ask for it; the drawing methods here take their colours as
    // arguments.
    impl->palette = palette;
}

const Palette& Canvas::GetPalette() const {
    return impl->palette;
}

void Canvas::FillRect(const moxcore::geom::RectF& rect, Color color) {
    FillRoundedRect(rect, 0.0f, color);
}

void Canvas::FillRoundedRect(const moxcore::geom::RectF& rect, float radius, Color color) {
    const moxcore::geom::RectF snapped = impl->SnapRect(rect);
    // The second test catches a rectangle that snapping has closed: at scale 1, one from 1.0 to
    // 1.3 rounds to no width.
    if (rect.IsEmpty() || snapped.IsEmpty()) {
        return;
    }
    cairo_t* cr = impl->cr.get();
    RoundedRectPath(cr, snapped.left, snapped.top, snapped.width, snapped.height, radius);
    SetSource(cr, color);
    cairo_fill(cr);
}

void Canvas::FillRoundedRectGradient(const moxcore::geom::RectF& rect, float radius, Color top,
                                     Color bottom) {
    const moxcore::geom::RectF snapped = impl->SnapRect(rect);
    if (rect.IsEmpty() || snapped.IsEmpty()) {
        return;
    }
    // The gradient runs between the snapped edges, so the first and last rows get the end colours'
    // side of the blend.
    const CairoPatternPtr gradient(
        cairo_pattern_create_linear(0, snapped.top, 0, snapped.Bottom()));
    cairo_pattern_add_color_stop_rgba(gradient.get(), 0, RedOf(top) / 255.0, GreenOf(top) / 255.0,
                                      BlueOf(top) / 255.0, AlphaOf(top) / 255.0);
    cairo_pattern_add_color_stop_rgba(gradient.get(), 1, RedOf(bottom) / 255.0,
                                      GreenOf(bottom) / 255.0, BlueOf(bottom) / 255.0,
                                      AlphaOf(bottom) / 255.0);
    cairo_t* cr = impl->cr.get();
    RoundedRectPath(cr, snapped.left, snapped.top, snapped.width, snapped.height, radius);
    // The context takes its own reference, so the pattern may be released when this method
    // returns.
    cairo_set_source(cr, gradient.get());
    cairo_fill(cr);
}

void Canvas::StrokeRoundedRect(const moxcore::geom::RectF& rect, float radius, float lineWidth,
                               Color color) {
    // A frame as thick as the rectangle would leave no inside, and nothing is drawn.
    if (rect.width <= lineWidth || rect.height <= lineWidth || lineWidth <= 0.0f) {
        return;
    }
    // A whole number of device pixels wide, inside edges on device pixel edges: a crisp frame
    // at every scale.
    const moxcore::geom::RectF snapped = impl->SnapRect(rect);
    const double width = impl->SnapLineWidth(lineWidth);
    // Tested again because snapping can widen the line and shrink the rectangle.
    if (snapped.width <= width || snapped.height <= width) {
        return;
    }
    // Cairo centres a stroke on its path, so the path moves in by half the width: for a box from 0
    // to 10 and a width of 1 it runs from 0.5 to 9.5. The radius shrinks by the same half, so the
    // outer curve keeps the one asked for.
    const double half = width / 2.0;
    cairo_t* cr = impl->cr.get();
    RoundedRectPath(cr, snapped.left + half, snapped.top + half, snapped.width - width,
                    snapped.height - width, std::max(0.0, radius - half));
    SetSource(cr, color);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void Canvas::DrawLine(moxcore::geom::PointF from, moxcore::geom::PointF to, float lineWidth,
                      Color color) {
    if (from.x == to.x || from.y == to.y) {
        // A horizontal or vertical line is the band of pixels it covers: odd widths on whole
        // coordinates cover the pixels right of and below the coordinate, even widths straddle
        // it. The band is filled on device pixel edges so it stays crisp at every scale.
        const float shift = std::lround(lineWidth) % 2 == 1 ? 0.5f : 0.0f;
        const float half = lineWidth / 2.0f;
        moxcore::geom::RectF band;
        if (from.y == to.y) {
            band = {std::min(from.x, to.x), from.y + shift - half, std::abs(to.x - from.x),
                    lineWidth};
        } else {
            band = {from.x + shift - half, std::min(from.y, to.y), lineWidth,
                    std::abs(to.y - from.y)};
        }
        moxcore::geom::RectF snapped = impl->SnapRect(band);
        // Snapping could close a thin band, so it stays at least one device pixel thick. Its
        // length gets no such minimum, so a line between two equal points draws nothing.
        const auto minimum = static_cast<float>(impl->SnapLineWidth(lineWidth));
        if (from.y == to.y) {
            snapped.height = std::max(snapped.height, minimum);
        } else {
            snapped.width = std::max(snapped.width, minimum);
        }
        cairo_t* cr = impl->cr.get();
        cairo_rectangle(cr, snapped.left, snapped.top, snapped.width, snapped.height);
        SetSource(cr, color);
        cairo_fill(cr);
        return;
    }
    // A slanted line has no pixel edge to keep to, so it is stroked as given and smoothed.
    cairo_t* cr = impl->cr.get();
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    SetSource(cr, color);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

void Canvas::FillPolygon(std::initializer_list<moxcore::geom::PointF> points, Color color) {
    // Fewer than three points enclose no area. The corners are not snapped, unlike those of a
    // vector image.
    if (points.size() < 3) {
        return;
    }
    cairo_t* cr = impl->cr.get();
    bool first = true;
    for (const moxcore::geom::PointF& p : points) {
        if (first) {
            cairo_move_to(cr, p.x, p.y);
            first = false;
        } else {
            cairo_line_to(cr, p.x, p.y);
        }
    }
    cairo_close_path(cr);
    SetSource(cr, color);
    cairo_fill(cr);
}

void Canvas::DrawImage(const pictor::ImageInterface& image, const moxcore::geom::RectF& rect,
                       float opacity) {
    // Vector images are drawn from their shapes at the final size, so none of the enlarging below
    // applies to them.
    if (const auto* vector = dynamic_cast<const pictor::VectorImage*>(&image)) {
        impl->DrawVector(*vector, rect, opacity);
        return;
    }
    // An image that carries only a resource name has null pixels and is left out here.
    if (image.GetPixels() == nullptr || image.GetWidth() <= 0 || image.GetHeight() <= 0 ||
        rect.IsEmpty()) {
        return;
    }
    const moxcore::geom::RectF snapped = impl->SnapRect(rect);
    if (snapped.IsEmpty()) {
        return;
    }
    // Icons are small pixel pictures. Enlarged by a whole factor they keep hard edges; by a
    // fractional one (a 1.5 display) they are first enlarged by the next whole factor and then
    // smoothed down, so that each picture pixel stays sharp and only its edges are blended.
    const double deviceWidth = snapped.width * impl->scale;
    const double deviceHeight = snapped.height * impl->scale;
    const bool enlarged = deviceWidth >= image.GetWidth() && deviceHeight >= image.GetHeight();
    // A 16 pixel icon on 24 device pixels has a ratio of 1.5 and is enlarged by 2 to 32, then
    // smoothed down to 24. The small amount taken off keeps a rounding error such as 2.00001 from
    // becoming 3.
    int factor = enlarged ? static_cast<int>(std::ceil(std::max(deviceWidth / image.GetWidth(),
                                                                deviceHeight / image.GetHeight()) -
                                                       1e-3))
                          : 1;
    // A picture drawn far larger than it is (not an icon) is smoothed up instead.
    constexpr int kMaxFactor = 8;
    // The limit also bounds memory, as the copy grows with the square of the factor.
    factor = std::min(factor, kMaxFactor);
    // Declared before the surface that reads it, so it is destroyed after it.
    std::vector<std::uint32_t> pixels = Premultiplied(image, factor);
    const int width = image.GetWidth() * factor;
    const int height = image.GetHeight() * factor;
    const CairoSurfacePtr source(
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                            CAIRO_FORMAT_ARGB32, width, height, width * 4));
    cairo_t* cr = impl->cr.get();
    cairo_save(cr);
    cairo_translate(cr, snapped.left, snapped.top);
    cairo_scale(cr, snapped.width / width, snapped.height / height);
    cairo_set_source_surface(cr, source.get(), 0, 0);
    // True when each pixel of the copy covers one device pixel, as for 16 enlarged to 32; it is
    // then copied without smoothing.
    const bool exact =
        enlarged && std::abs(deviceWidth - width) < 1e-3 && std::abs(deviceHeight - height) < 1e-3;
    cairo_pattern_set_filter(cairo_get_source(cr),
                             exact ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    // Smoothing at the border repeats the edge pixels; otherwise it would blend in transparency
    // and fade the rim.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, width, height);
    // Padding extends the picture without end, so the clip is what keeps the paint inside the
    // rectangle.
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, std::clamp(opacity, 0.0f, 1.0f));
    // Also takes the source off the context before the surface and its pixels go.
    cairo_restore(cr);
}

std::u16string Canvas::BoundedText(const std::u16string& text, bool wrapped) {
    // Caps how much text pango has to lay out, with a separate limit for wrapped text. The result
    // can be one unit longer than the limit because of the ellipsis.
    const std::size_t most = wrapped ? kMostLaidOutUnitsWrapped : kMostLaidOutUnits;
    if (text.size() <= most) {
        return text;
    }
    std::size_t cut = most;
    if (text[cut - 1] >= 0xD800 && text[cut - 1] < 0xDC00) {
        --cut;  // never half a surrogate pair
    }
    return text.substr(0, cut) + u"\u2026";
}

std::u16string Canvas::FitText(const std::u16string& text, float width,
                               const TextStyle& style) const {
    // Text in a multi-line style comes back whole apart from that cap, since Fit leaves it alone.
    return moxcore::utility::UTF8to16(
        impl->Fit(moxcore::utility::UTF16to8(BoundedText(text, style.multiLine)), width, style));
}

moxcore::geom::PointF Canvas::MeasureText(const std::u16string& text, const TextStyle& style,
                                          float wrapWidth) const {
    int width = 0;
    int height = 0;
    // With no wrap width the text is measured as one line. The height limit of 0 means that a
    // wrapped text is measured in full, without an ellipsis.
    pango_layout_get_pixel_size(
        impl->Layout(moxcore::utility::UTF16to8(BoundedText(text, wrapWidth > 0.0f)), style,
                     wrapWidth, 0.0f),
        &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

// Returns the text as fitted to the box, or an empty string when nothing is drawn.
std::u16string Canvas::DrawText(const std::u16string& text, const moxcore::geom::RectF& box,
                                const TextStyle& style) {
    if (box.IsEmpty() || text.empty()) {
        return {};
    }
    const std::u16string bounded = BoundedText(text, style.multiLine);
    const std::string whole = moxcore::utility::UTF16to8(bounded);
    const std::string shown = impl->Fit(whole, box.width, style);
    // Two tests, as the length cap may have cut the text before Fit saw it. The full text is
    // recorded, even when nothing of it can be shown.
    if (shown != whole || bounded.size() != text.size()) {
        impl->RecordShortened(box, text);
    }
    if (shown.empty()) {
        return {};
    }
    // Has to come after Fit, whose measuring leaves the shared layout holding some other
    // candidate.
    PangoLayout* layout = style.multiLine ? impl->Layout(shown, style, box.width, box.height)
                                          : impl->Layout(shown, style, 0.0f, 0.0f);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    double x = box.left;
    if (!style.multiLine) {
        // A single line has no layout width to align in: place it by hand.
        if (style.horizontal == HorizontalAlignment::kCenter) {
            // In a box 100 wide, a text 40 wide moves 30 to be centred or 60 to sit at the right.
            // One wider than the box stays at the left edge and is clipped.
            x += std::max(0.0, (box.width - width) / 2.0);
        } else if (style.horizontal == HorizontalAlignment::kRight) {
            x += std::max(0.0, static_cast<double>(box.width) - width);
        }
    }
    double y = box.top;
    // A single line is centred vertically whatever the style says. Text taller than the box gets a
    // negative shift and loses as much at the top as at the bottom.
    if (!style.multiLine || style.vertical == VerticalAlignment::kCenter) {
        y += (box.height - height) / 2.0;
    } else if (style.vertical == VerticalAlignment::kBottom) {
        y += box.height - height;
    }
    cairo_t* cr = impl->cr.get();
    cairo_save(cr);
    cairo_rectangle(cr, box.left, box.top, box.width, box.height);
    cairo_clip(cr);
    // The line starts on a device pixel, so glyphs sit the same on every scale.
    const moxcore::geom::PointF origin = impl->SnapPoint(x, y);
    cairo_move_to(cr, origin.x, origin.y);
    SetSource(cr, style.color);
    pango_cairo_show_layout(cr, layout);
    // Ends the clip to the box, so it does not affect later drawing.
    cairo_restore(cr);
    return moxcore::utility::UTF8to16(shown);
}

}  // namespace moxui::render

namespace moxui::render {

// Paints a prepared single line without fitting or clipping it; keeping it within bounds is left
// to the caller.
void Canvas::DrawLayout(const TextLayout& layout, moxcore::geom::PointF origin, Color color) {
    if (layout.GetText().empty()) {
        return;
    }
    TextStyle style = layout.GetStyle();
    // The origin already says where the line starts, so no alignment is applied again.
    style.horizontal = HorizontalAlignment::kLeft;
    PangoLayout* pango =
        impl->Layout(moxcore::utility::UTF16to8(layout.GetText()), style, 0.0f, 0.0f);
    cairo_t* cr = impl->cr.get();
    // The line starts on a device pixel, as DrawText's do; the layout's x values are relative.
    const moxcore::geom::PointF at = impl->SnapPoint(origin.x, origin.y);
    cairo_move_to(cr, at.x, at.y);
    SetSource(cr, color);
    pango_cairo_show_layout(cr, pango);
}

}  // namespace moxui::render
