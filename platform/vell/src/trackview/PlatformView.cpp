/*
 * Default answers for a platform view that supports none of these requests: notifications are
 * dropped, and GetTrackViewPort returns false, so TrackView::GetViewPort uses its stored rect.
 */
#include "vell/trackview/PlatformView.h"

namespace vell::trackview {

PlatformView::~PlatformView() = default;

void PlatformView::TrackContentSizeChanged(const moxcore::geom::PointF&) {}

void PlatformView::ScrollTrackRectIntoView(const moxcore::geom::RectF&) {}

void PlatformView::InvalidateTrack() {}

void PlatformView::TrackNeedsLayout() {}

void PlatformView::TrackLineStepChanged(float) {}

bool PlatformView::GetTrackViewPort(moxcore::geom::RectF&) const {
    return false;
}

}  // namespace vell::trackview
