/*
 * Keeps an ordered list of owned overlays, front first, and passes input, focus, viewport and
 * layout events down to them, while scroll, layout and repaint requests go up to an optional
 * platform view. Presses, releases, wheel turns and keys stop at the first overlay that returns
 * true; moves, leaves and focus changes go to the whole list. A dispatch walks the list as it
 * stood at the start, so an overlay installed by a handler waits for the next event.
 */
#include "vell/trackview/TrackView.h"

#include <algorithm>

#include "vell/trackview/PlatformView.h"

namespace vell::trackview {

TrackView::TrackView(PlatformView* platformView) : platformView(platformView) {}

TrackView::~TrackView() {
    // Last installed first; each overlay may still reach the track view while it goes.
    while (!overlays.empty()) {
        // The overlay leaves the list before it is destroyed, so GetOverlays called from its
        // destructor no longer returns it.
        std::unique_ptr<Overlay> last = std::move(overlays.back());
        overlays.pop_back();
        last.reset();
    }
}

// Takes ownership and returns a borrowed pointer, or null for a null overlay. Index 0 is offered
// events first: with A held, installing B in front gives B, A.
Overlay* TrackView::InstallOverlay(std::unique_ptr<Overlay> overlay, bool inFront) {
    if (!overlay) {
        return nullptr;
    }
    Overlay* installed = overlay.get();
    installed->trackView = this;
    if (inFront) {
        overlays.insert(overlays.begin(), std::move(overlay));
    } else {
        overlays.push_back(std::move(overlay));
    }
    // A newcomer missed earlier SetViewPort calls, and a repeat of the same rect returns early
    // there, so it is told the stored rect now.
    installed->DoViewPortResized(viewPort);
    return installed;
}

// Hands ownership back to the caller, or returns null when the overlay is not held here.
std::unique_ptr<Overlay> TrackView::RemoveOverlay(Overlay* overlay) {
    auto found = std::find_if(overlays.begin(), overlays.end(),
                              [overlay](const auto& held) { return held.get() == overlay; });
    if (overlay == nullptr || found == overlays.end()) {
        return nullptr;
    }
    // Moved out before the erase, which would otherwise destroy the overlay along with its slot.
    std::unique_ptr<Overlay> removed = std::move(*found);
    overlays.erase(found);
    removed->trackView = nullptr;
    return removed;
}

std::vector<Overlay*> TrackView::GetOverlays() const {
    std::vector<Overlay*> result;
    result.reserve(overlays.size());
    for (const auto& overlay : overlays) {
        result.push_back(overlay.get());
    }
    return result;
}

template <typename Handler>
bool TrackView::Offer(Handler handler) {
    // A copy: a handler may install or remove overlays.
    for (Overlay* overlay : GetOverlays()) {
        if (handler(*overlay)) {
            return true;
        }
    }
    return false;
}

bool TrackView::DispatchMouseDown(const moxui::ui::MouseEvent& event) {
    return Offer([&](Overlay& o) { return o.DoMouseDown(event); });
}

bool TrackView::DispatchMouseUp(const moxui::ui::MouseEvent& event) {
    return Offer([&](Overlay& o) { return o.DoMouseUp(event); });
}

bool TrackView::DispatchMouseWheel(const moxui::ui::MouseEvent& event) {
    return Offer([&](Overlay& o) { return o.DoMouseWheel(event); });
}

void TrackView::DispatchMouseMoved(const moxui::ui::MouseEvent& event) {
    for (Overlay* overlay : GetOverlays()) {
        overlay->DoMouseMoved(event);
    }
}

void TrackView::DispatchMouseLeft() {
    for (Overlay* overlay : GetOverlays()) {
        overlay->DoMouseLeft();
    }
}

bool TrackView::DispatchKeyEvent(const moxui::ui::KeyEvent& event) {
    return Offer([&](Overlay& o) { return o.DoKeyEvent(event); });
}

void TrackView::DispatchKeyFocus(bool gained) {
    for (Overlay* overlay : GetOverlays()) {
        if (gained) {
            overlay->DoGainedKeyFocus();
        } else {
            overlay->DoLostKeyFocus();
        }
    }
}

void TrackView::SetViewPort(const moxcore::geom::RectF& newViewPort) {
    if (newViewPort == viewPort) {
        return;
    }
    // Stored before the overlays are told, so a handler that sets the same rect again returns
    // early instead of recursing.
    viewPort = newViewPort;
    for (Overlay* overlay : GetOverlays()) {
        overlay->DoViewPortResized(viewPort);
    }
}

// Prefers the platform view's current answer; the stored rect, the one overlays are told of,
// serves when there is no platform view or it returns false.
moxcore::geom::RectF TrackView::GetViewPort() const {
    moxcore::geom::RectF current;
    if (platformView != nullptr && platformView->GetTrackViewPort(current)) {
        return current;
    }
    return viewPort;
}

void TrackView::SetContentSize(const moxcore::geom::PointF& size) {
    if (size == contentSize) {
        return;
    }
    contentSize = size;
    if (platformView != nullptr) {
        platformView->TrackContentSizeChanged(size);
    }
}

void TrackView::ScrollIntoView(const moxcore::geom::RectF& rect) {
    if (platformView != nullptr) {
        platformView->ScrollTrackRectIntoView(rect);
    }
}

// Does no layout itself: the overlays' DoUpdateLayout runs from UpdateLayout.
void TrackView::RequestLayout() {
    if (platformView != nullptr) {
        platformView->TrackNeedsLayout();
    }
}

void TrackView::UpdateLayout() {
    for (Overlay* overlay : GetOverlays()) {
        overlay->DoUpdateLayout();
    }
}

void TrackView::SetLineStep(float step) {
    // An exact comparison, so even the smallest change is passed on.
    if (step == lineStep) {
        return;
    }
    lineStep = step;
    if (platformView != nullptr) {
        platformView->TrackLineStepChanged(step);
    }
}

void TrackView::Invalidate() {
    if (platformView != nullptr) {
        platformView->InvalidateTrack();
    }
}

}  // namespace vell::trackview
