#include "support/RecordingAlertPresenter.h"

namespace testsupport {

void RecordingAlertPresenter::Present(vell::uisupport::AlertKind kind, const std::u16string& title,
                                      const std::u16string& message, moxui::ui::UI_Node* parent) {
    shown.push_back({kind, title, message, parent != nullptr});
    parents.push_back(parent);
}

}  // namespace testsupport
