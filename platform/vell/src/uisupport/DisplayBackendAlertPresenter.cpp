/*
 * Sends alerts to the current display backend for as long as the object lives: construction
 * installs it as the presenter, and destruction puts back the one it replaced. Nested presenters
 * must be destroyed in reverse order of construction, since each restores the pointer it found.
 * The backend gets only the texts; kind and the presence of a parent survive only in the fallback
 * record.
 */
#include "vell/uisupport/DisplayBackendAlertPresenter.h"

#include "UnpresentedAlert.h"
#include "moxui/backend/DisplayBackend.h"
#include "vell/uisupport/Alert.h"

namespace vell::uisupport {

DisplayBackendAlertPresenter::DisplayBackendAlertPresenter()
    : previous(Alert::SetPresenter(this)) {}

DisplayBackendAlertPresenter::~DisplayBackendAlertPresenter() {
    // A null previous is put back too, which leaves no presenter installed.
    Alert::SetPresenter(previous);
}

void DisplayBackendAlertPresenter::Present(AlertKind kind, const std::u16string& title,
                                           const std::u16string& message,
                                           moxui::ui::UI_Node* parent) {
    PresentDetailed(kind, title, message, {}, parent);
}

void DisplayBackendAlertPresenter::PresentDetailed(AlertKind kind, const std::u16string& title,
                                                   const std::u16string& message,
                                                   const std::u16string& details,
                                                   moxui::ui::UI_Node* parent) {
    // With no backend current the alert is logged and written to stderr, as with no presenter.
    if (moxui::backend::DisplayBackend* backend = moxui::backend::DisplayBackend::GetCurrent()) {
        backend->ShowDetailedAlert(title, message, details);
        return;
    }
    ShowUnpresentedAlert(AlertRecord{kind, title, message, parent != nullptr, details});
}

}  // namespace vell::uisupport
