#pragma once

#include <string>
#include <vector>

#include "vell/uisupport/AlertLog.h"
#include "vell/uisupport/AlertPresenter.h"

namespace testsupport {

// Keeps every alert it is handed, with its parent, and dismisses it at once. It does not
// install itself: a test passes it to Alert::SetPresenter, and the state reset between tests
// takes it out again.
class RecordingAlertPresenter : public vell::uisupport::AlertPresenter {
public:
    void Present(vell::uisupport::AlertKind kind, const std::u16string& title,
                 const std::u16string& message, moxui::ui::UI_Node* parent) override;
    void PresentDetailed(vell::uisupport::AlertKind kind, const std::u16string& title,
                         const std::u16string& message, const std::u16string& details,
                         moxui::ui::UI_Node* parent) override;

    std::vector<vell::uisupport::AlertRecord> shown;
    std::vector<moxui::ui::UI_Node*> parents;  // not owned; compared, never followed
};

}  // namespace testsupport
