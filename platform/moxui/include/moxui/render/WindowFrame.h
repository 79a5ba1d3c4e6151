#pragma once

#include <cstdint>
#include <optional>

#include "moxcore/geom/Rect.h"
#include "moxui/render/Bitmap.h"

namespace moxui::ui {
class OS_Window;
}

namespace moxui::render {

// The picture a window backend keeps of a window between two paints, so that a paint after a
// small change (a button the pointer came over) paints only what was damaged. The pixels are
// those a whole new picture has (RepaintWindowRegion).
class WindowFrame {
public:
    // Brings the picture up to date after `damage` (window coordinates, as the window's
    // UI_TakeDamage gave it): all of it the first time and at a new size or scale, the damaged
    // part only otherwise.
    Bitmap& Paint(ui::OS_Window& window, float scale, const moxcore::geom::RectF& damage);

    // The device pixels the last Paint painted.
    const moxcore::geom::Rect32& GetLastPainted() const { return lastPainted; }
    // Device pixels painted by every Paint so far; for tests and benchmarks.
    std::uint64_t GetPaintedArea() const { return paintedArea; }

private:
    std::optional<Bitmap> frame;
    float frameScale = 0.0f;
    moxcore::geom::Rect32 lastPainted{};
    std::uint64_t paintedArea = 0;
};

}  // namespace moxui::render
