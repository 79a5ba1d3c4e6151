#pragma once

#include "vell/hierarchyview/TreeControlBase.h"
#include "vell/sharedui/UIShellSelectionJunction.h"

namespace vell::sharedui {

// The base of shell trees: a tree control with the selection junction its entries share.
//
// `handlesKeys` turns keyboard navigation on; `expandsOnDoubleClick` lets a double-click that
// DoDoubleClick declines expand or collapse a container (see TreeControlBase).
class UIShellTrackViewBase : public hierarchyview::TreeControlBase {
public:
    UIShellTrackViewBase(trackview::TrackView* trackView, bool handlesKeys,
                         bool expandsOnDoubleClick);
    ~UIShellTrackViewBase() override;

    // The base handles no double-click: it returns false, so a derived view looks at the entry
    // itself and the tree's own default (toggling a container) applies when that declines too.
    bool DoDoubleClick(moxcore::utility::Flags<unsigned char> modifiers,
                       const moxcore::geom::PointF& point) override;

    UIShellSelectionJunction& GetSelJunction() { return junction; }

private:
    UIShellSelectionJunction junction;
};

}  // namespace vell::sharedui
