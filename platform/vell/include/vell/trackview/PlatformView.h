#pragma once

#include "moxcore/geom/Rect.h"

namespace moxui::pictor {
class SupplierInterface;
}

namespace vell::trackview {

class TrackView;

// The toolkit side of a track view: what shows it on screen and feeds it events. The track
// view tells its platform view what its overlays need (content size, a rectangle to scroll
// into view, a repaint); a platform view without scrolling or painting may ignore those.
class PlatformView {
public:
    virtual ~PlatformView();

    virtual TrackView* GetTrackView() const = 0;
    // The drawing supplier of the window showing the view; null outside a window.
    virtual const moxui::pictor::SupplierInterface* GetDrawSupplier() const = 0;

    // The size the overlays' content needs, in track coordinates.
    virtual void TrackContentSizeChanged(const moxcore::geom::PointF& size);
    virtual void ScrollTrackRectIntoView(const moxcore::geom::RectF& rect);
    virtual void InvalidateTrack();
    // The distance one wheel line should scroll the track (a row of a tree).
    virtual void TrackLineStepChanged(float step);
    // An overlay deferred its layout: call TrackView::UpdateLayout before the track is next
    // painted or given an event. A platform view that does neither may ignore it.
    virtual void TrackNeedsLayout();
    // The part of the track shown now, when the platform view knows it better than the last
    // SetViewPort (a scroll view that was resized); false otherwise.
    virtual bool GetTrackViewPort(moxcore::geom::RectF& viewPort) const;
};

}  // namespace vell::trackview
