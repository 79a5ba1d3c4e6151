/*
 * Hosts a TrackView inside the window toolkit and carries calls both ways. Mouse, key, hover and
 * focus events go in to the track view, while its requests to scroll, repaint or lay out go to
 * this view or the scroll view around it. TrackContentSizeChanged, ScrollTrackRectIntoView and
 * UI_LocalRectChanged end in UpdateViewPort, which tells the track view what part is visible.
 */
#include "vell/trackview/MOXPlatformView.h"

#include "moxui/accessibility/AccessibleRows.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/ui/OS_Window.h"

namespace vell::trackview {

MOXPlatformView::MOXPlatformView() : trackView(std::make_unique<TrackView>(this)) {}

MOXPlatformView::~MOXPlatformView() {
    // The overlays go while the node is still whole: their destructors may ask for it.
    trackView.reset();
}

const moxui::pictor::SupplierInterface* MOXPlatformView::GetDrawSupplier() const {
    return UI_GetDrawSupplier();
}

void MOXPlatformView::TrackContentSizeChanged(const moxcore::geom::PointF& size) {
    if (moxui::controls::UI_ScrollView* scroll = GetEnclosingScrollView()) {
        scroll->SetContentSize(size);
    }
    // A new content size can move the scroll offset, so the view port is read again afterwards.
    UpdateViewPort();
}

void MOXPlatformView::ScrollTrackRectIntoView(const moxcore::geom::RectF& rect) {
    if (moxui::controls::UI_ScrollView* scroll = GetEnclosingScrollView()) {
        scroll->ScrollRectIntoView(rect);
    }
    UpdateViewPort();
}

// Inside a scroll view, an offset of (0, 120) and a shown size of 300 by 200 give {0, 120, 300,
// 200}. Without one, the view's own rectangle is the view port.
bool MOXPlatformView::GetTrackViewPort(moxcore::geom::RectF& viewPort) const {
    if (moxui::controls::UI_ScrollView* scroll = GetEnclosingScrollView()) {
        const moxcore::geom::PointF offset = scroll->GetScrollOffset();
        const moxcore::geom::RectF shown = scroll->UI_GetLocalRectF(false);
        viewPort = {offset.x, offset.y, shown.width, shown.height};
    } else {
        viewPort = UI_GetLocalRectF(false);
    }
    return true;
}

void MOXPlatformView::TrackLineStepChanged(float step) {
    if (moxui::controls::UI_ScrollView* scroll = GetEnclosingScrollView()) {
        scroll->SetLineStep(step);
    }
}

void MOXPlatformView::TrackNeedsLayout() {
    UI_SetNeedsLayout();
}

void MOXPlatformView::UI_LayoutPending() {
    // Does the layout that TrackNeedsLayout asked for, so several requests can be met by one pass.
    trackView->UpdateLayout();
}

bool MOXPlatformView::UI_MouseDown(const moxui::ui::MouseEvent& event) {
    return trackView->DispatchMouseDown(event);
}

bool MOXPlatformView::UI_MouseUp(const moxui::ui::MouseEvent& event) {
    return trackView->DispatchMouseUp(event);
}

bool MOXPlatformView::UI_MouseWheel(const moxui::ui::MouseEvent& event) {
    return trackView->DispatchMouseWheel(event);
}

bool MOXPlatformView::UI_MouseMoved(const moxui::ui::MouseEvent& event) {
    // Moves with a button held are not passed to the track view.
    if (!event.buttonHeld) {
        trackView->DispatchMouseMoved(event);
    }
    return false;  // a move is only looked at: it goes on up
}

void MOXPlatformView::UI_HoverChanged(bool hovered) {
    // Entering needs no call, as the moves that follow report the position.
    if (!hovered) {
        trackView->DispatchMouseLeft();
    }
}

bool MOXPlatformView::UI_KeyDown(const moxui::ui::KeyEvent& event) {
    return trackView->DispatchKeyEvent(event);
}

bool MOXPlatformView::UI_WantsFocus() const {
    return true;
}

void MOXPlatformView::UI_FocusChanged(bool hasFocus) {
    trackView->DispatchKeyFocus(hasFocus);
}

void MOXPlatformView::InvalidateTrack() {
    UI_Invalidate();
}

void MOXPlatformView::PaintContent(moxui::render::Canvas& canvas) const {
    const moxui::ui::OS_Window* window = GetWindow();
    const bool hasFocus = window != nullptr && window->UI_GetFocus() == this;
    const std::vector<Overlay*> overlays = trackView->GetOverlays();
    // Draws from the last overlay to the first, so the first in the list ends up on top.
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
        (*it)->DoDraw(canvas, hasFocus);
    }
}

moxui::controls::UI_ScrollView* MOXPlatformView::GetEnclosingScrollView() const {
    // Looks at the direct parent alone; a scroll view further up is not found and the result is
    // null.
    return dynamic_cast<moxui::controls::UI_ScrollView*>(GetParent());
}

void MOXPlatformView::UpdateViewPort() {
    moxcore::geom::RectF viewPort;
    GetTrackViewPort(viewPort);
    trackView->SetViewPort(viewPort);
}

void MOXPlatformView::UI_LocalRectChanged() {
    UI_SubView::UI_LocalRectChanged();
    // The pointer is null while the TrackView is being constructed and after the destructor resets
    // it.
    if (trackView) {
        UpdateViewPort();
    }
}

std::string MOXPlatformView::DefaultAdapterName() const {
    return "vell::MOXPlatformView";
}

moxui::accessibility::AccessibleRows* MOXPlatformView::UI_GetAccessibleRows() const {
    // The first overlay that offers rows wins.
    for (Overlay* overlay : trackView->GetOverlays()) {
        if (auto* rows = dynamic_cast<moxui::accessibility::AccessibleRows*>(overlay)) {
            return rows;
        }
    }
    return nullptr;
}

std::u16string MOXPlatformView::UI_GetAccessibleName() const {
    std::u16string name = UI_SubView::UI_GetAccessibleName();
    const moxui::controls::UI_ScrollView* scroll = GetEnclosingScrollView();
    // The view's own name comes first; the scroll view's name stands in when it is empty.
    return name.empty() && scroll != nullptr ? scroll->UI_GetAccessibleName() : name;
}

}  // namespace vell::trackview
