/*
 * Sets up a tree control with its key and double-click behaviour. The junction wraps the selection
 * manager, which must exist once the base is constructed. DoDoubleClick returns false whatever the
 * click.
 */
#include "vell/sharedui/UIShellTrackViewBase.h"

namespace vell::sharedui {

UIShellTrackViewBase::UIShellTrackViewBase(trackview::TrackView* trackView, bool handlesKeys,
                                           bool expandsOnDoubleClick)
    : TreeControlBase(trackView), junction(*GetSelectionManager()) {
    SetHandlesKeys(handlesKeys);
    SetExpandsOnDoubleClick(expandsOnDoubleClick);
}

UIShellTrackViewBase::~UIShellTrackViewBase() = default;

bool UIShellTrackViewBase::DoDoubleClick(moxcore::utility::Flags<unsigned char>,
                                         const moxcore::geom::PointF&) {
    return false;
}

}  // namespace vell::sharedui
