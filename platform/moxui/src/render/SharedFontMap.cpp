/*
 * Builds the font map on first use, exactly once even when threads race.
 */
#include "SharedFontMap.h"

namespace moxui::render {

PangoFontMap* SharedFontMap() {
    static PangoFontMap* const fontMap = pango_cairo_font_map_new();
    return fontMap;
}

}  // namespace moxui::render
