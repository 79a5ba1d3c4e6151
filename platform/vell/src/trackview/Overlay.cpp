/*
 * Default handlers that let an overlay override only the events it cares about: those returning
 * bool answer false, which makes TrackView offer the event to the next overlay, and the others do
 * nothing, drawing included.
 */
#include "vell/trackview/Overlay.h"

namespace vell::trackview {

Overlay::Overlay(TrackView* trackView) : trackView(trackView) {}

Overlay::~Overlay() = default;

bool Overlay::DoMouseDown(const moxui::ui::MouseEvent&) {
    return false;
}

bool Overlay::DoMouseUp(const moxui::ui::MouseEvent&) {
    return false;
}

bool Overlay::DoMouseWheel(const moxui::ui::MouseEvent&) {
    return false;
}

void Overlay::DoMouseMoved(const moxui::ui::MouseEvent&) {}

void Overlay::DoMouseLeft() {}

bool Overlay::DoKeyEvent(const moxui::ui::KeyEvent&) {
    return false;
}

void Overlay::DoViewPortResized(const moxcore::geom::RectF&) {}

void Overlay::DoUpdateLayout() {}

void Overlay::DoGainedKeyFocus() {}

void Overlay::DoLostKeyFocus() {}

void Overlay::DoDraw(moxui::render::Canvas&, bool) const {}

}  // namespace vell::trackview
