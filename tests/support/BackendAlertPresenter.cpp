/*
 * Forwards alerts to a display backend as text alone, dropping the kind and the parent node on the
 * way. The presenter that SetPresenter returns at construction is what the destructor hands back.
 */
#include "support/BackendAlertPresenter.h"

#include "moxui/backend/DisplayBackend.h"
#include "vell/uisupport/Alert.h"

namespace testsupport {

// Members initialise in declaration order, so `backend` is bound before SetPresenter makes this
// object reachable.
BackendAlertPresenter::BackendAlertPresenter(moxui::backend::DisplayBackend& backend)
    : backend(backend), previous(vell::uisupport::Alert::SetPresenter(this)) {}

BackendAlertPresenter::~BackendAlertPresenter() {
    vell::uisupport::Alert::SetPresenter(previous);
}

void BackendAlertPresenter::Present(vell::uisupport::AlertKind, const std::u16string& title,
                                    const std::u16string& message, moxui::ui::UI_Node*) {
    backend.ShowAlert(title, message);
}

void BackendAlertPresenter::PresentDetailed(vell::uisupport::AlertKind, const std::u16string& title,
                                            const std::u16string& message,
                                            const std::u16string& details, moxui::ui::UI_Node*) {
    backend.ShowDetailedAlert(title, message, details);
}

}  // namespace testsupport
