#pragma once

#include "vell/uisupport/AlertPresenter.h"

namespace vell::uisupport {

// Shows the framework's alerts on the toolkit's current display backend: the headless backend
// records and dismisses them, a window backend shows them to the user. With no backend current
// an alert goes to AlertLog and stderr, as with no presenter at all.
//
// The presenter installs itself (Alert::SetPresenter) for its lifetime and puts back the one
// that was installed before; create and destroy such presenters in nested order.
class DisplayBackendAlertPresenter : public AlertPresenter {
public:
    DisplayBackendAlertPresenter();
    ~DisplayBackendAlertPresenter() override;
    DisplayBackendAlertPresenter(const DisplayBackendAlertPresenter&) = delete;
    DisplayBackendAlertPresenter& operator=(const DisplayBackendAlertPresenter&) = delete;

    void Present(AlertKind kind, const std::u16string& title, const std::u16string& message,
                 moxui::ui::UI_Node* parent) override;
    void PresentDetailed(AlertKind kind, const std::u16string& title, const std::u16string& message,
                         const std::u16string& details, moxui::ui::UI_Node* parent) override;

private:
    AlertPresenter* previous;  // not owned; reinstalled on destruction
};

}  // namespace vell::uisupport
