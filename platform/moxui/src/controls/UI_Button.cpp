/*
 * Loads a button's appearance from its archive section and runs the stored action when the button
 * is clicked. The base class reads its part of the archive first. A click without an action set
 * does nothing.
 */
#include "moxui/controls/UI_Button.h"

#include "moxui/ui/NodeArchive.h"

namespace moxui::controls {

namespace {
constexpr const char* kSection = "moxui::controls::UI_Button";
}

void UI_Button::ReadArchive(const ui::NodeArchive& archive) {
    UI_InteractiveControlView::ReadArchive(archive);
    // A key absent from the archive leaves the field as it was, so values set before loading act
    // as the defaults. This differs from UI_ControlView, where an absent key resets the field to a
    // fixed value.
    auto flag = [&](const char* key, bool& field) {
        field = archive.FindBool(kSection, key).value_or(field);
    };
    auto number = [&](const char* key, float& field) {
        field = archive.FindFloat(kSection, key).value_or(field);
    };
    flag("changeFocusOnClick", appearance.changeFocusOnClick);
    number("contentOffsetX", appearance.contentOffsetX);
    number("contentOffsetY", appearance.contentOffsetY);
    number("cornerRadius", appearance.cornerRadius);
    flag("defaultAppearance", appearance.defaultAppearance);
    number("downOffsetX", appearance.downOffsetX);
    number("downOffsetY", appearance.downOffsetY);
    flag("notificationOnMouseDown", appearance.notificationOnMouseDown);
    flag("springLoaded", appearance.springLoaded);
    number("strokeSize1", appearance.strokeSize1);
    number("strokeSize2", appearance.strokeSize2);
}

void UI_Button::UI_Clicked(const ui::MouseEvent&) {
    if (action) {
        // A copy: the action may replace itself (SetButtons) or close the window.
        Action run = action;
        run();
    }
}

std::string UI_Button::DefaultAdapterName() const {
    return "moxui::controls::UI_Button";
}

}  // namespace moxui::controls
