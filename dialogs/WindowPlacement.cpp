/*
 * Works out where a dialog's window opens and at what size, from rectangles, a minimum size and a
 * list of screens. RestoredRect is the path for a saved rectangle: it bounds the size through
 * WithUsableSize, tests the result with IsUsableSavedRect, and falls back to the placed position
 * when that fails. PlaceOverOwner is the one function here that moves a window; the others return
 * values and keep no state between calls. The order of the screen list matters, because its first
 * entry serves as the main screen.
 */
#include "dialogs/WindowPlacement.h"

#include <algorithm>

#include "moxui/backend/DisplayBackend.h"
#include "moxui/ui/OS_ForeignWindow.h"
#include "moxui/ui/OS_Window.h"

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
    // RestoredRect relies on this answer: a rectangle of positive size can fail only when there is
    // at least one screen.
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

moxcore::geom::Rect32 WithUsableSize(moxcore::geom::Rect32 rect,
                                     const std::vector<moxcore::geom::Rect32>& screens,
                                     moxcore::geom::PointT<std::int32_t> minimum) {
    // The minimum is applied after the screen limit, so it wins where the two conflict. With one
    // 1920x1080 screen and a minimum of 600x400, 5000x200 becomes 1920x400.
    if (!screens.empty()) {
        const auto largest = std::max_element(
            screens.begin(), screens.end(),
            [](const moxcore::geom::Rect32& a, const moxcore::geom::Rect32& b) {
                // Compared by area in 64 bits, since 65536 x 65536 already overflows 32.
                return std::int64_t{a.width} * a.height < std::int64_t{b.width} * b.height;
            });
        rect.width = std::min(rect.width, largest->width);
        rect.height = std::min(rect.height, largest->height);
    }
    rect.width = std::max(rect.width, minimum.x);
    rect.height = std::max(rect.height, minimum.y);
    return rect;
}

std::optional<moxcore::geom::Rect32> RestoredRect(const moxcore::geom::Rect32& storedRect,
                                                  const moxcore::geom::Rect32& placed,
                                                  const std::vector<moxcore::geom::Rect32>& screens,
                                                  moxcore::geom::PointT<std::int32_t> minimum) {
    // Tested before WithUsableSize, which would raise an empty size to the minimum and hide that
    // nothing useful was stored.
    if (storedRect.width <= 0 || storedRect.height <= 0) {
        return std::nullopt;
    }
    const moxcore::geom::Rect32 saved = WithUsableSize(storedRect, screens, minimum);
    if (IsUsableSavedRect(saved, screens)) {
        return saved;
    }
    const moxcore::geom::Rect32& screen = screens.front();  // not usable: screens are known
    moxcore::geom::Rect32 rect = placed;
    rect.width = std::min(saved.width, screen.width);
    rect.height = std::min(saved.height, screen.height);
    // Widened: a screen's far edge may be near the 32-bit limit.
    const std::int64_t right = std::int64_t{screen.left} + screen.width;
    const std::int64_t bottom = std::int64_t{screen.top} + screen.height;
    // The width was cut to the screen's, so both edges fit. On a screen from 0 to 1920, a width of
    // 800 placed at 1500 moves to 1120. The result lies between the screen's left and the placed
    // left or equals the former, so the cast loses nothing.
    rect.left = static_cast<std::int32_t>(
        std::max<std::int64_t>(screen.left, std::min<std::int64_t>(rect.left, right - rect.width)));
    rect.top = static_cast<std::int32_t>(
        std::max<std::int64_t>(screen.top, std::min<std::int64_t>(rect.top, bottom - rect.height)));
    return rect;
}

void PlaceOverOwner(moxui::ui::OS_Window& window, const moxui::ui::UI_Node* parent,
                    const std::vector<moxcore::geom::Rect32>& screens) {
    const bool foreign = moxui::ui::FindForeignWindow(parent) != nullptr;
    if (parent != nullptr && !foreign) {
        return;
    }
    // Set before the screen check, so the mark reaches the window even when no screens are known.
    window.UI_SetCentredOverOwner(foreign);
    if (screens.empty()) {
        return;
    }
    const moxcore::geom::Rect32& screen = screens.front();
    // Centring uses the size the window has now; a later resize would leave it off centre.
    moxcore::geom::Rect32 rect = window.UI_GetGlobalStructureRect();
    // Widened: a screen's far edge may be near the 32-bit limit. A window larger than the
    // screen keeps its top-left corner on it.
    rect.left = static_cast<std::int32_t>(std::max<std::int64_t>(
        screen.left, screen.left + (std::int64_t{screen.width} - rect.width) / 2));
    rect.top = static_cast<std::int32_t>(std::max<std::int64_t>(
        screen.top, screen.top + (std::int64_t{screen.height} - rect.height) / 2));
    window.UI_SetGlobalStructureRect(rect);
}

// Callers take an empty list as screens unknown: size limits and the overlap test drop out, and
// PlaceOverOwner leaves the position alone.
std::vector<moxcore::geom::Rect32> CurrentScreens() {
    const moxui::backend::DisplayBackend* backend = moxui::backend::DisplayBackend::GetCurrent();
    return backend != nullptr ? backend->GetScreens() : std::vector<moxcore::geom::Rect32>{};
}

}  // namespace tesselui
