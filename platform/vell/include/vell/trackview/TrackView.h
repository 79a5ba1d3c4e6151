#pragma once

#include <memory>
#include <vector>

#include "moxcore/geom/Rect.h"
#include "moxui/ui/Event.h"
#include "vell/trackview/Overlay.h"

namespace vell::trackview {

class PlatformView;

// A drawing and event surface made of overlays, shown by a platform view.
//
// The track view owns its overlays and deletes them, last installed first, when it goes. Events
// (track coordinates) are offered to the overlays in their order until one handles them; size
// and scroll changes reach every overlay.
class TrackView {
public:
    // `platformView` shows the track view (not owned; it usually owns the track view).
    explicit TrackView(PlatformView* platformView = nullptr);
    TrackView(const TrackView&) = delete;
    TrackView& operator=(const TrackView&) = delete;
    ~TrackView();

    PlatformView* GetPlatformView() const { return platformView; }

    // Takes ownership of `overlay`; `inFront` puts it first in the order (it sees events
    // first), otherwise it goes last. Returns the installed overlay. A null overlay installs
    // nothing and returns null.
    Overlay* InstallOverlay(std::unique_ptr<Overlay> overlay, bool inFront);
    // Hands an installed overlay back to the caller; null when it is not one of this view's.
    std::unique_ptr<Overlay> RemoveOverlay(Overlay* overlay);
    // The overlays in event order.
    std::vector<Overlay*> GetOverlays() const;

    bool DispatchMouseDown(const moxui::ui::MouseEvent& event);
    bool DispatchMouseUp(const moxui::ui::MouseEvent& event);
    bool DispatchMouseWheel(const moxui::ui::MouseEvent& event);
    bool DispatchKeyEvent(const moxui::ui::KeyEvent& event);
    // To every overlay, in order.
    void DispatchMouseMoved(const moxui::ui::MouseEvent& event);
    void DispatchMouseLeft();
    void DispatchKeyFocus(bool gained);

    // The visible part of the track, in track coordinates.
    void SetViewPort(const moxcore::geom::RectF& viewPort);
    // Asks the platform view first (see PlatformView::GetTrackViewPort).
    moxcore::geom::RectF GetViewPort() const;

    // Called by overlays: the size their content needs, a rectangle to show, a repaint.
    void SetContentSize(const moxcore::geom::PointF& size);
    const moxcore::geom::PointF& GetContentSize() const { return contentSize; }
    void ScrollIntoView(const moxcore::geom::RectF& rect);
    // The distance of one wheel line, passed on to the platform view when it changes.
    void SetLineStep(float step);
    float GetLineStep() const { return lineStep; }
    void Invalidate();
    // Called by an overlay that deferred its layout; the platform view then calls UpdateLayout
    // before the track is next painted or given an event.
    void RequestLayout();
    // Every overlay brings its deferred layout up to date (Overlay::DoUpdateLayout).
    void UpdateLayout();

private:
    template <typename Handler>
    bool Offer(Handler handler);

    PlatformView* platformView;  // back-reference; not owned
    std::vector<std::unique_ptr<Overlay>> overlays;
    moxcore::geom::RectF viewPort;
    moxcore::geom::PointF contentSize;
    float lineStep = 0.0f;  // none set
};

}  // namespace vell::trackview
