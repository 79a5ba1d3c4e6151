#include "moxui/render/Canvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "moxcore/utility/UnicodeString.h"
#include "moxui/pictor/ImageInterface.h"
#include "moxui/render/Bitmap.h"

namespace moxui::render {

namespace {

constexpr const char* kFontFamily = "DejaVu Sans, Sans";
constexpr const char* kEllipsis = "\u2026";

void SetSource(cairo_t* cr, Color color) {
    cairo_set_source_rgba(cr, RedOf(color) / 255.0, GreenOf(color) / 255.0, BlueOf(color) / 255.0,
                          AlphaOf(color) / 255.0);
}

void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::clamp(r, 0.0, std::min(w, h) / 2.0);
    if (r <= 0.0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    constexpr double kQuarter = M_PI / 2.0;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kQuarter, 0.0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0.0, kQuarter);
    cairo_arc(cr, x + r, y + h - r, r, kQuarter, 2 * kQuarter);
    cairo_arc(cr, x + r, y + r, r, 2 * kQuarter, 3 * kQuarter);
    cairo_close_path(cr);
}

// Premultiplied copy of an image's straight ARGB pixels, as cairo wants them.
std::vector<std::uint32_t> Premultiplied(const pictor::ImageInterface& image) {
    const std::size_t count =
        static_cast<std::size_t>(image.GetWidth()) * static_cast<std::size_t>(image.GetHeight());
    std::vector<std::uint32_t> out(count);
    const std::uint32_t* in = image.GetPixels();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = in[i];
        const std::uint32_t a = p >> 24;
        const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        out[i] =
            (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
    }
    return out;
}

// The fonts every canvas lays text out with. Loading fonts is slow, so one font map serves the
// whole process and keeps what it loaded until the library unloads; it is held here rather than
// as pango's per-thread default so that it stays one object, reachable from one place.
PangoFontMap* SharedFontMap() {
    static PangoFontMap* const fontMap = pango_cairo_font_map_new();
    return fontMap;
}

}  // namespace

class Canvas::Impl {
public:
    Impl(Bitmap& target, float scale) {
        surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(target.GetData()), CAIRO_FORMAT_ARGB32,
            target.GetWidth(), target.GetHeight(), target.GetWidth() * 4);
        cr = cairo_create(surface);
        cairo_scale(cr, scale, scale);
        PangoContext* context = pango_font_map_create_context(SharedFontMap());
        pango_cairo_update_context(cr, context);
        layout = pango_layout_new(context);
        g_object_unref(context);  // the layout holds it
        // Fixed font options, so that text measures the same on every surface and machine
        // setting: grey anti-aliasing, no hinting of outlines or metrics.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
        cairo_font_options_destroy(options);
        pango_layout_context_changed(layout);
    }
    ~Impl() {
        g_object_unref(layout);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
    }

    // Prepares the shared layout for `utf8` in `style`, one line unless wrapWidth > 0.
    PangoLayout* Layout(const std::string& utf8, const TextStyle& style, float wrapWidth,
                        float maxHeight) const {
        PangoFontDescription* font = pango_font_description_from_string(kFontFamily);
        pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
        pango_font_description_set_weight(font,
                                          style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(font,
                                         style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
        pango_layout_set_single_paragraph_mode(layout, wrapWidth <= 0.0f);
        if (wrapWidth > 0.0f) {
            pango_layout_set_width(layout, static_cast<int>(wrapWidth * PANGO_SCALE));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        } else {
            pango_layout_set_width(layout, -1);
        }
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
        for (int i = 0; i < count; ++i) {
            if (attrs[i].is_cursor_position) {
                cuts.push_back(static_cast<std::size_t>(p - start));
            }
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

    static std::string TrimmedEnd(std::string text) {
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
            text.pop_back();
        }
        return text;
    }

    std::string Fit(const std::string& utf8, float width, const TextStyle& style) const {
        if (style.multiLine || style.truncation == TextTruncation::kNone ||
            LineWidth(utf8, style) <= width) {
            return utf8;
        }
        const std::vector<std::size_t> cuts = CutPoints(utf8, style);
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
            if (slash != std::string::npos && slash > 0 &&
                LineWidth(kEllipsis + utf8.substr(slash), style) <= width) {
                tail += utf8.substr(slash);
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
            return LineWidth(tail, style) <= width ? tail : std::string();
        }
        return TrimmedEnd(utf8.substr(0, headCuts[best])) + tail;
    }

    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    PangoLayout* layout = nullptr;
};

Canvas::Canvas(Bitmap& target, float scale) : impl(std::make_unique<Impl>(target, scale)) {}

Canvas::~Canvas() = default;

Canvas::ScopedState::ScopedState(Canvas& canvas) : canvas(canvas) {
    cairo_save(canvas.impl->cr);
}

Canvas::ScopedState::~ScopedState() {
    cairo_restore(canvas.impl->cr);
}

void Canvas::Translate(float dx, float dy) {
    cairo_translate(impl->cr, dx, dy);
}

void Canvas::ClipRect(const moxcore::geom::RectF& rect) {
    cairo_rectangle(impl->cr, rect.left, rect.top, std::max(rect.width, 0.0f),
                    std::max(rect.height, 0.0f));
    cairo_clip(impl->cr);
}

moxcore::geom::RectF Canvas::GetClipBounds() const {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    cairo_clip_extents(impl->cr, &x1, &y1, &x2, &y2);
    if (x2 <= x1 || y2 <= y1) {
        return {};
    }
    return {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2 - x1),
            static_cast<float>(y2 - y1)};
}

void Canvas::FillRect(const moxcore::geom::RectF& rect, Color color) {
    FillRoundedRect(rect, 0.0f, color);
}

void Canvas::FillRoundedRect(const moxcore::geom::RectF& rect, float radius, Color color) {
    if (rect.IsEmpty()) {
        return;
    }
    RoundedRectPath(impl->cr, rect.left, rect.top, rect.width, rect.height, radius);
    SetSource(impl->cr, color);
    cairo_fill(impl->cr);
}

void Canvas::FillRoundedRectGradient(const moxcore::geom::RectF& rect, float radius, Color top,
                                     Color bottom) {
    if (rect.IsEmpty()) {
        return;
    }
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, rect.top, 0, rect.Bottom());
    cairo_pattern_add_color_stop_rgba(gradient, 0, RedOf(top) / 255.0, GreenOf(top) / 255.0,
                                      BlueOf(top) / 255.0, AlphaOf(top) / 255.0);
    cairo_pattern_add_color_stop_rgba(gradient, 1, RedOf(bottom) / 255.0, GreenOf(bottom) / 255.0,
                                      BlueOf(bottom) / 255.0, AlphaOf(bottom) / 255.0);
    RoundedRectPath(impl->cr, rect.left, rect.top, rect.width, rect.height, radius);
    cairo_set_source(impl->cr, gradient);
    cairo_fill(impl->cr);
    cairo_pattern_destroy(gradient);
}

void Canvas::StrokeRoundedRect(const moxcore::geom::RectF& rect, float radius, float lineWidth,
                               Color color) {
    if (rect.width <= lineWidth || rect.height <= lineWidth || lineWidth <= 0.0f) {
        return;
    }
    const double half = lineWidth / 2.0;
    RoundedRectPath(impl->cr, rect.left + half, rect.top + half, rect.width - lineWidth,
                    rect.height - lineWidth, std::max(0.0, radius - half));
    SetSource(impl->cr, color);
    cairo_set_line_width(impl->cr, lineWidth);
    cairo_stroke(impl->cr);
}

void Canvas::DrawLine(moxcore::geom::PointF from, moxcore::geom::PointF to, float lineWidth,
                      Color color) {
    // Odd widths on whole coordinates sit on pixel centres, so a horizontal or vertical line
    // covers whole pixels.
    const double shift = std::fmod(std::lround(lineWidth), 2) == 1 ? 0.5 : 0.0;
    const double dx = from.x == to.x ? shift : 0.0;
    const double dy = from.y == to.y ? shift : 0.0;
    cairo_move_to(impl->cr, from.x + dx, from.y + dy);
    cairo_line_to(impl->cr, to.x + dx, to.y + dy);
    SetSource(impl->cr, color);
    cairo_set_line_width(impl->cr, lineWidth);
    cairo_stroke(impl->cr);
}

void Canvas::FillPolygon(std::initializer_list<moxcore::geom::PointF> points, Color color) {
    if (points.size() < 3) {
        return;
    }
    bool first = true;
    for (const moxcore::geom::PointF& p : points) {
        if (first) {
            cairo_move_to(impl->cr, p.x, p.y);
            first = false;
        } else {
            cairo_line_to(impl->cr, p.x, p.y);
        }
    }
    cairo_close_path(impl->cr);
    SetSource(impl->cr, color);
    cairo_fill(impl->cr);
}

void Canvas::DrawImage(const pictor::ImageInterface& image, const moxcore::geom::RectF& rect,
                       float opacity) {
    if (image.GetPixels() == nullptr || image.GetWidth() <= 0 || image.GetHeight() <= 0 ||
        rect.IsEmpty()) {
        return;
    }
    std::vector<std::uint32_t> pixels = Premultiplied(image);
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, image.GetWidth(),
        image.GetHeight(), image.GetWidth() * 4);
    cairo_t* cr = impl->cr;
    cairo_save(cr);
    cairo_translate(cr, rect.left, rect.top);
    cairo_scale(cr, rect.width / image.GetWidth(), rect.height / image.GetHeight());
    cairo_set_source_surface(cr, source, 0, 0);
    // Icons are small pixel pictures: enlarged they keep hard edges, reduced they are smoothed.
    const bool enlarged = rect.width >= image.GetWidth() && rect.height >= image.GetHeight();
    cairo_pattern_set_filter(cairo_get_source(cr),
                             enlarged ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, image.GetWidth(), image.GetHeight());
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, std::clamp(opacity, 0.0f, 1.0f));
    cairo_restore(cr);
    cairo_surface_destroy(source);
}

std::u16string Canvas::FitText(const std::u16string& text, float width,
                               const TextStyle& style) const {
    return moxcore::utility::UTF8to16(impl->Fit(moxcore::utility::UTF16to8(text), width, style));
}

moxcore::geom::PointF Canvas::MeasureText(const std::u16string& text, const TextStyle& style,
                                          float wrapWidth) const {
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(
        impl->Layout(moxcore::utility::UTF16to8(text), style, wrapWidth, 0.0f), &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

std::u16string Canvas::DrawText(const std::u16string& text, const moxcore::geom::RectF& box,
                                const TextStyle& style) {
    if (box.IsEmpty() || text.empty()) {
        return {};
    }
    const std::string shown = impl->Fit(moxcore::utility::UTF16to8(text), box.width, style);
    if (shown.empty()) {
        return {};
    }
    PangoLayout* layout = style.multiLine ? impl->Layout(shown, style, box.width, box.height)
                                          : impl->Layout(shown, style, 0.0f, 0.0f);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    double x = box.left;
    if (!style.multiLine) {
        // A single line has no layout width to align in: place it by hand.
        if (style.horizontal == HorizontalAlignment::kCenter) {
            x += std::max(0.0, (box.width - width) / 2.0);
        } else if (style.horizontal == HorizontalAlignment::kRight) {
            x += std::max(0.0, static_cast<double>(box.width) - width);
        }
    }
    double y = box.top;
    if (!style.multiLine || style.vertical == VerticalAlignment::kCenter) {
        y += (box.height - height) / 2.0;
    } else if (style.vertical == VerticalAlignment::kBottom) {
        y += box.height - height;
    }
    cairo_t* cr = impl->cr;
    cairo_save(cr);
    cairo_rectangle(cr, box.left, box.top, box.width, box.height);
    cairo_clip(cr);
    cairo_move_to(cr, std::round(x), std::round(y));
    SetSource(cr, style.color);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    return moxcore::utility::UTF8to16(shown);
}

}  // namespace moxui::render
