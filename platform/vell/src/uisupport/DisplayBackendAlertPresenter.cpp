#include "vell/uisupport/DisplayBackendAlertPresenter.h"

#include "moxui/backend/DisplayBackend.h"
#include "vell/uisupport/Alert.h"
#include "vell/uisupport/AlertLog.h"

namespace vell::uisupport {

DisplayBackendAlertPresenter::DisplayBackendAlertPresenter()
    : previous(Alert::SetPresenter(this)) {}

DisplayBackendAlertPresenter::~DisplayBackendAlertPresenter() {
    Alert::SetPresenter(previous);
}

void DisplayBackendAlertPresenter::Present(AlertKind kind, const std::u16string& title,
                                           const std::u16string& message,
                                           moxui::ui::UI_Node* parent) {
    if (moxui::backend::DisplayBackend* backend = moxui::backend::DisplayBackend::GetCurrent()) {
        backend->ShowAlert(title, message);
        return;
    }
    AlertLog::Add(AlertRecord{kind, title, message, parent != nullptr});
}

}  // namespace vell::uisupport
