#pragma once

#include <boost/intrusive_ptr.hpp>

#include "moxcore/geom/Rect.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/ui/UI_Dialog.h"
#include "vell/trackview/MOXPlatformView.h"

namespace testsupport {

// A window with one scroll view whose content is a platform view: where a test installs a tree
// (in the platform view's track view) to drive it or picture it as a window shows it.
class TreeWindow {
public:
    // `window` in screen pixels; `scrollView` in the window's coordinates.
    TreeWindow(const moxcore::geom::Rect32& window, const moxcore::geom::RectF& scrollView) {
        dialog->UI_SetGlobalStructureRect(window);
        scroll->UI_SetLocalRectF(scrollView);
        dialog->AddChild(scroll);
        scroll->SetContentView(platform);
    }

    boost::intrusive_ptr<moxui::ui::UI_Dialog> dialog{new moxui::ui::UI_Dialog};
    boost::intrusive_ptr<moxui::controls::UI_ScrollView> scroll{new moxui::controls::UI_ScrollView};
    boost::intrusive_ptr<vell::trackview::MOXPlatformView> platform{
        new vell::trackview::MOXPlatformView};
};

}  // namespace testsupport
