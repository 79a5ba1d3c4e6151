/*
 * Turns left clicks and the space key into calls of UI_Clicked, which does nothing here and is
 * meant to be overridden. A press either clicks at once or sets the down state; the release then
 * clicks only if that state is still set.
 */
#include "moxui/controls/UI_InteractiveControlView.h"

namespace moxui::controls {

bool UI_InteractiveControlView::UI_MouseDown(const ui::MouseEvent& event) {
    if (event.button != ui::MouseButton::kLeft) {
        return false;
    }
    if (FiresOnMouseDown()) {
        UI_Clicked(event);
        return true;
    }
    SetDownState(true);
    return true;
}

bool UI_InteractiveControlView::UI_MouseUp(const ui::MouseEvent& event) {
    if (!GetDownState()) {
        return false;
    }
    // Cleared before the click runs, so code called from UI_Clicked already finds the control
    // released.
    SetDownState(false);
    // Released outside the control, or after it became unreachable: no click, as with a
    // person who drags off a button before letting go.
    if (UI_GetLocalRectF(false).Contains(event.where) && UI_IsReachable()) {
        UI_Clicked(event);
    }
    return true;
}

bool UI_InteractiveControlView::UI_KeyDown(const ui::KeyEvent& event) {
    if (event.key == ui::Key::kSpace) {
        return Press();
    }
    return UI_ControlView::UI_KeyDown(event);
}

bool UI_InteractiveControlView::Press() {
    if (!UI_IsReachable()) {
        return false;
    }
    const moxcore::geom::RectF local = UI_GetLocalRectF(false);
    ui::MouseEvent event;
    // A key press has no pointer position, so the centre stands in: an 80 by 20 control reports
    // (40, 10).
    event.where = {local.width * 0.5f, local.height * 0.5f};
    UI_Clicked(event);
    return true;
}

void UI_InteractiveControlView::UI_Clicked(const ui::MouseEvent&) {}

std::string UI_InteractiveControlView::DefaultAdapterName() const {
    return "moxui::controls::UI_InteractiveControlView";
}

}  // namespace moxui::controls
