#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>

namespace moxui::render {

// One owner for each cairo and pango object the renderer makes: a unique_ptr that hands the
// object back to its library with the matching free or unref function.

struct CairoContextFree {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
// Pending drawing reaches the pixels before the surface lets go of them.
struct CairoSurfaceFree {
    void operator()(cairo_surface_t* surface) const {
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
    }
};
struct CairoPatternFree {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
struct CairoFontOptionsFree {
    void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct PangoFontDescriptionFree {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

using CairoContextPtr = std::unique_ptr<cairo_t, CairoContextFree>;
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceFree>;
using CairoPatternPtr = std::unique_ptr<cairo_pattern_t, CairoPatternFree>;
using CairoFontOptionsPtr = std::unique_ptr<cairo_font_options_t, CairoFontOptionsFree>;
using PangoContextPtr = std::unique_ptr<PangoContext, GObjectUnref>;
using PangoLayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;
using PangoFontDescriptionPtr = std::unique_ptr<PangoFontDescription, PangoFontDescriptionFree>;

}  // namespace moxui::render
