/*
 * Keeps a window's bitmap between paints and redraws as little as it can. The first paint, and one
 * after a change of scale or pixel size, renders the whole window; others repaint only the damage.
 */
#include "moxui/render/WindowFrame.h"

#include <cmath>
#include <cstdint>

#include "moxui/render/Renderer.h"
#include "moxui/ui/OS_Window.h"

namespace moxui::render {

Bitmap& WindowFrame::Paint(ui::OS_Window& window, float scale, const moxcore::geom::RectF& damage) {
    // Laid out first, so that the size compared is the one painted.
    window.UI_LayoutIfNeeded();
    const moxcore::geom::RectF area = window.UI_GetLocalRectF(false);
    const auto width = static_cast<std::int32_t>(std::lround(area.width * scale));
    const auto height = static_cast<std::int32_t>(std::lround(area.height * scale));
    if (!frame || frameScale != scale || frame->GetWidth() != width ||
        frame->GetHeight() != height) {
        // The bitmap is replaced here, so a reference returned by an earlier Paint must not be
        // kept.
        frame = RenderWindow(window, scale);
        frameScale = scale;
        lastPainted = {0, 0, frame->GetWidth(), frame->GetHeight()};
    } else {
        lastPainted = RepaintWindowRegion(window, *frame, scale, damage);
    }
    // Widened before multiplying, so that a large area cannot overflow 32 bits.
    paintedArea += static_cast<std::uint64_t>(lastPainted.width) *
                   static_cast<std::uint64_t>(lastPainted.height);
    return *frame;
}

}  // namespace moxui::render
