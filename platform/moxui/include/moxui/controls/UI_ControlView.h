#pragma once

#include "moxui/ui/UI_SubView.h"

namespace moxui::controls {

// The base of every control: focus wish and pressed-state flags of the
// "moxui::controls::UI_ControlView" section ("enabled" false disables the control).
class UI_ControlView : public ui::UI_SubView {
public:
    UI_ControlView() = default;

    bool UI_WantsFocus() const override { return wantsFocus; }
    void SetWantsFocus(bool on) { wantsFocus = on; }
    // True while a mouse button is held down on the control.
    bool GetDownState() const { return downState; }
    bool GetSuppressFocusDrawing() const { return suppressFocusDrawing; }
    bool HasFocus() const { return focused; }

    void UI_FocusChanged(bool hasFocus) override { focused = hasFocus; }
    void ReadArchive(const ui::NodeArchive& archive) override;

protected:
    void SetDownState(bool on) {
        downState = on;
        UI_Invalidate();
    }
    std::string DefaultAdapterName() const override;

private:
    bool wantsFocus = false;
    bool downState = false;
    bool suppressFocusDrawing = false;
    bool focused = false;
};

}  // namespace moxui::controls
