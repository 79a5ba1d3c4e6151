#include "dialogs/WindowPlacement.h"

#include <algorithm>

#include "moxui/backend/DisplayBackend.h"

namespace tesselui {

namespace {

constexpr std::int32_t kMinimumTop = 30;
constexpr std::int32_t kMinimumLeft = 0;

}  // namespace

moxcore::geom::Rect32 ClampWindowOrigin(moxcore::geom::Rect32 rect) {
    rect.top = std::max(rect.top, kMinimumTop);
    rect.left = std::max(rect.left, kMinimumLeft);
    return rect;
}

bool IsUsableSavedRect(const moxcore::geom::Rect32& rect,
                       const std::vector<moxcore::geom::Rect32>& screens) {
    if (rect.width <= 0 || rect.height <= 0) {
        return false;
    }
    if (screens.empty()) {
        return true;
    }
    // Widened to 64 bits: a stored rectangle may hold any 32-bit values, and its right or
    // bottom edge must not wrap around.
    using Rect64 = moxcore::geom::RectT<std::int64_t>;
    const Rect64 wide{rect.left, rect.top, rect.width, rect.height};
    return std::any_of(screens.begin(), screens.end(), [&](const moxcore::geom::Rect32& s) {
        return wide.Intersects(Rect64{s.left, s.top, s.width, s.height});
    });
}

std::vector<moxcore::geom::Rect32> CurrentScreens() {
    const moxui::backend::DisplayBackend* backend = moxui::backend::DisplayBackend::GetCurrent();
    return backend != nullptr ? backend->GetScreens() : std::vector<moxcore::geom::Rect32>{};
}

}  // namespace tesselui
