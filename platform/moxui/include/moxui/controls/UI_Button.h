#pragma once

#include <functional>

#include "moxui/controls/UI_InteractiveControlView.h"

namespace moxui::controls {

// A push button: a click calls its action. The appearance values of the
// "moxui::controls::UI_Button" section are kept for the renderer; "notificationOnMouseDown"
// makes the button fire on the mouse-down.
class UI_Button : public UI_InteractiveControlView {
public:
    using Action = std::function<void()>;

    UI_Button() = default;

    // Replaces the action; an empty action makes clicks do nothing.
    void SetAction(Action newAction) { action = std::move(newAction); }
    const Action& GetAction() const { return action; }

    struct Appearance {
        bool changeFocusOnClick = true;
        float contentOffsetX = 0, contentOffsetY = 0;
        float cornerRadius = 3;
        bool defaultAppearance = false;
        float downOffsetX = 0, downOffsetY = 0;
        bool notificationOnMouseDown = false;
        bool springLoaded = true;
        float strokeSize1 = 1, strokeSize2 = 2;
    };
    const Appearance& GetAppearance() const { return appearance; }

    void ReadArchive(const ui::NodeArchive& archive) override;

protected:
    void UI_Clicked(const ui::MouseEvent& event) override;
    bool UI_ShowsHover() const override { return true; }
    bool FiresOnMouseDown() const override { return appearance.notificationOnMouseDown; }
    std::string DefaultAdapterName() const override;

private:
    Action action;
    Appearance appearance;
};

}  // namespace moxui::controls
