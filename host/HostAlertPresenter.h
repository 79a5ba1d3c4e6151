#pragma once

#include "JsonLines.h"
#include "vell/uisupport/AlertPresenter.h"

namespace tesselhost {

// Prints every alert the library shows as an "alert" line (with "details" when it has a details
// line), and shows it on the current display backend when there is one. Installed for the
// presenter's lifetime; the one before is put back on destruction.
class HostAlertPresenter : public vell::uisupport::AlertPresenter {
public:
    explicit HostAlertPresenter(JsonLines& lines);
    ~HostAlertPresenter() override;

    HostAlertPresenter(const HostAlertPresenter&) = delete;
    HostAlertPresenter& operator=(const HostAlertPresenter&) = delete;

    void Present(vell::uisupport::AlertKind kind, const std::u16string& title,
                 const std::u16string& message, moxui::ui::UI_Node* parent) override;
    void PresentDetailed(vell::uisupport::AlertKind kind, const std::u16string& title,
                         const std::u16string& message, const std::u16string& details,
                         moxui::ui::UI_Node* parent) override;

private:
    JsonLines& lines;
    vell::uisupport::AlertPresenter* previous;
};

}  // namespace tesselhost
