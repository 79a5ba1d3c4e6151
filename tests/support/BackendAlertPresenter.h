#pragma once

#include <string>

#include "vell/uisupport/AlertPresenter.h"

namespace moxui::backend {
class DisplayBackend;
}

namespace testsupport {

// Shows the framework's alerts on one display backend (a headless one records them), as a
// display backend's presenter does. It installs itself for its lifetime and puts the previous
// presenter back; make and destroy such presenters in nested order.
class BackendAlertPresenter : public vell::uisupport::AlertPresenter {
public:
    explicit BackendAlertPresenter(moxui::backend::DisplayBackend& backend);
    ~BackendAlertPresenter() override;
    BackendAlertPresenter(const BackendAlertPresenter&) = delete;
    BackendAlertPresenter& operator=(const BackendAlertPresenter&) = delete;

    void Present(vell::uisupport::AlertKind kind, const std::u16string& title,
                 const std::u16string& message, moxui::ui::UI_Node* parent) override;
    void PresentDetailed(vell::uisupport::AlertKind kind, const std::u16string& title,
                         const std::u16string& message, const std::u16string& details,
                         moxui::ui::UI_Node* parent) override;

private:
    moxui::backend::DisplayBackend& backend;    // not owned; outlives the presenter
    vell::uisupport::AlertPresenter* previous;  // not owned; reinstalled on destruction
};

}  // namespace testsupport
