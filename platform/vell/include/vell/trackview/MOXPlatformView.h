#pragma once

#include <memory>
#include <string>

#include "moxui/render/PaintableNode.h"
#include "moxui/ui/UI_SubView.h"
#include "vell/trackview/PlatformView.h"
#include "vell/trackview/TrackView.h"

namespace moxui::controls {
class UI_ScrollView;
}

namespace vell::trackview {

// A toolkit node that shows a track view: the node's own coordinates are the track's.
//
// It owns its TrackView and forwards the node's mouse, wheel and key events and its focus to
// it, and its size and scroll position as the track's view port. Placed as the content view of
// a moxui::controls::UI_ScrollView, it asks the scroll view for the content size its overlays
// need and to scroll rectangles into view; a wheel event the overlays leave goes on to the
// scroll view.
class MOXPlatformView : public moxui::ui::UI_SubView,
                        public PlatformView,
                        public moxui::render::PaintableNode {
public:
    MOXPlatformView();
    ~MOXPlatformView() override;

    TrackView* GetTrackView() const override { return trackView.get(); }
    const moxui::pictor::SupplierInterface* GetDrawSupplier() const override;

    void TrackContentSizeChanged(const moxcore::geom::PointF& size) override;
    void ScrollTrackRectIntoView(const moxcore::geom::RectF& rect) override;
    bool GetTrackViewPort(moxcore::geom::RectF& viewPort) const override;
    // Marks the node for the window's layout pass (UI_SetNeedsLayout).
    void TrackNeedsLayout() override;
    // The enclosing scroll view's wheel scrolls by that many units a line.
    void TrackLineStepChanged(float step) override;

    // Damages the view's rectangle in its window, so the loop paints it again.
    void InvalidateTrack() override;
    bool UI_MouseDown(const moxui::ui::MouseEvent& event) override;
    bool UI_MouseUp(const moxui::ui::MouseEvent& event) override;
    bool UI_MouseWheel(const moxui::ui::MouseEvent& event) override;
    bool UI_KeyDown(const moxui::ui::KeyEvent& event) override;
    bool UI_MouseMoved(const moxui::ui::MouseEvent& event) override;
    void UI_HoverChanged(bool hovered) override;
    bool UI_WantsFocus() const override;
    void UI_FocusChanged(bool hasFocus) override;
    // Paints the overlays, the last installed first, so the front overlay ends on top.
    void PaintContent(moxui::render::Canvas& canvas) const override;

    // The first overlay that shows rows to assistive clients (a tree), or null.
    moxui::accessibility::AccessibleRows* UI_GetAccessibleRows() const override;
    // Its own name, else the name of the scroll view it is the content of.
    std::u16string UI_GetAccessibleName() const override;

    // The scroll view this view is the content of, or null.
    moxui::controls::UI_ScrollView* GetEnclosingScrollView() const;
    // Tells the overlays the current view port; called on every size or scroll change.
    void UpdateViewPort();

protected:
    void UI_LocalRectChanged() override;
    // The window's layout pass: the overlays' deferred layout (TrackView::UpdateLayout).
    void UI_LayoutPending() override;
    std::string DefaultAdapterName() const override;

private:
    std::unique_ptr<TrackView> trackView;
};

}  // namespace vell::trackview
