#pragma once

#include "moxui/controls/UI_ControlView.h"

namespace moxui::controls {

// A control a person operates with the mouse: it tracks the press (down state) from a
// mouse-down to the mouse-up and calls UI_Clicked when the button is released over it.
// Space on a focused control counts as a click too (Return belongs to the dialog, which presses
// the focused push button or else its default button).
class UI_InteractiveControlView : public UI_ControlView {
public:
    UI_InteractiveControlView() = default;

    bool UI_MouseDown(const ui::MouseEvent& event) override;
    bool UI_MouseUp(const ui::MouseEvent& event) override;
    bool UI_KeyDown(const ui::KeyEvent& event) override;

    // Fires the control as a completed click would, if it is reachable (visible and enabled up
    // to its root). Returns whether it fired.
    bool Press();

protected:
    // A completed click. `event` is the mouse-up (or a synthesised event for keys and Press).
    virtual void UI_Clicked(const ui::MouseEvent& event);
    // Whether the control fires on the mouse-down rather than on the mouse-up.
    virtual bool FiresOnMouseDown() const { return false; }
    std::string DefaultAdapterName() const override;
};

}  // namespace moxui::controls
