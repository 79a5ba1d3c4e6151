/*
 * Restores a control's focus, down and enabled state after the base view has read its own part.
 * Absent keys do not keep earlier values: the control becomes enabled and the other flags false.
 */
#include "moxui/controls/UI_ControlView.h"

#include "moxui/ui/NodeArchive.h"

namespace moxui::controls {

namespace {
constexpr const char* kSection = "moxui::controls::UI_ControlView";
}

void UI_ControlView::ReadArchive(const ui::NodeArchive& archive) {
    UI_SubView::ReadArchive(archive);
    wantsFocus = archive.FindBool(kSection, "wantsFocus").value_or(false);
    downState = archive.FindBool(kSection, "downState").value_or(false);
    suppressFocusDrawing = archive.FindBool(kSection, "suppressFocusDrawing").value_or(false);
    UI_SetDisabled(!archive.FindBool(kSection, "enabled").value_or(true));
}

std::string UI_ControlView::DefaultAdapterName() const {
    return "moxui::controls::UI_ControlView";
}

}  // namespace moxui::controls
