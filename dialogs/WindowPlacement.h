#pragma once

#include <optional>
#include <vector>

#include "moxcore/geom/Rect.h"

namespace moxui::ui {
class OS_Window;
class UI_Node;
}  // namespace moxui::ui

namespace tesselui {

// The import dialog's first placement: a top below 30 becomes 30 (the host's menu bar stays
// reachable) and a left below 0 becomes 0; the size stays.
moxcore::geom::Rect32 ClampWindowOrigin(moxcore::geom::Rect32 rect);

// Whether a rectangle saved in the settings may be applied as stored: its width and height are
// positive, and it overlaps at least one of `screens` by some area. A rectangle wholly outside
// every screen (saved on a monitor that has gone) would open a modal window nobody can reach.
// With no screens known every rectangle of positive size passes.
bool IsUsableSavedRect(const moxcore::geom::Rect32& rect,
                       const std::vector<moxcore::geom::Rect32>& screens);

// The size a saved rectangle is applied at: no smaller than the dialog's `minimum` (a window too
// small to reach Cancel in is no use) and no larger than the largest of `screens`; a sane size
// stays as it is.
moxcore::geom::Rect32 WithUsableSize(moxcore::geom::Rect32 rect,
                                     const std::vector<moxcore::geom::Rect32>& screens,
                                     moxcore::geom::PointT<std::int32_t> minimum);

// The rectangle a dialog opens at when `saved` was stored in the settings and `placed` is
// where its first placement put it; nothing when the saved one has no size. Its size is first
// held within WithUsableSize. A usable saved rectangle then comes back as stored. One wholly off
// the screens keeps its size, cut to the main screen (the first of `screens`), and takes the placed
// position, moved only as far as keeps it on that screen: only the position was lost with the
// monitor, not the size a person chose.
std::optional<moxcore::geom::Rect32> RestoredRect(const moxcore::geom::Rect32& saved,
                                                  const moxcore::geom::Rect32& placed,
                                                  const std::vector<moxcore::geom::Rect32>& screens,
                                                  moxcore::geom::PointT<std::int32_t> minimum);

// Places a dialog that no saved rectangle placed. With no parent it is centred on the main
// screen (the first of `screens`); over a foreign window (the host's own top-level) it is too,
// and marked to be centred over that window by a backend that knows where it lies. Under a
// window of the toolkit's own it stays where its layout put it.
void PlaceOverOwner(moxui::ui::OS_Window& window, const moxui::ui::UI_Node* parent,
                    const std::vector<moxcore::geom::Rect32>& screens);

// The screens of the current display backend; none when no backend is set.
std::vector<moxcore::geom::Rect32> CurrentScreens();

}  // namespace tesselui
