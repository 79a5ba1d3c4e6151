#include "vell/uisupport/Alert.h"

#include <atomic>

#include "UnpresentedAlert.h"

namespace vell::uisupport {

namespace {

// The installed presenter, not owned: whoever installs it uninstalls it before deleting it.
std::atomic<AlertPresenter*> installedPresenter{nullptr};

}  // namespace

void Alert::ShowCaution(const std::u16string& title, const std::u16string& message,
                        moxui::ui::UI_Node* parent) {
    ShowCaution(title, message, {}, parent);
}

void Alert::ShowCaution(const std::u16string& title, const std::u16string& message,
                        const std::u16string& details, moxui::ui::UI_Node* parent) {
    if (AlertPresenter* presenter = installedPresenter.load()) {
        // A presenter made before details existed keeps working: without details, Present.
        if (details.empty()) {
            presenter->Present(AlertKind::kCaution, title, message, parent);
        } else {
            presenter->PresentDetailed(AlertKind::kCaution, title, message, details, parent);
        }
        return;
    }
    ShowUnpresentedAlert(
        AlertRecord{AlertKind::kCaution, title, message, parent != nullptr, details});
}

AlertPresenter* Alert::SetPresenter(AlertPresenter* presenter) {
    return installedPresenter.exchange(presenter);
}

AlertPresenter* Alert::GetPresenter() {
    return installedPresenter.load();
}

}  // namespace vell::uisupport
