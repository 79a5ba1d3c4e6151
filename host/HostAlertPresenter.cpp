#include "HostAlertPresenter.h"

#include "moxui/backend/DisplayBackend.h"
#include "vell/uisupport/Alert.h"

namespace tesselhost {

HostAlertPresenter::HostAlertPresenter(JsonLines& lines)
    : lines(lines), previous(vell::uisupport::Alert::SetPresenter(this)) {}

HostAlertPresenter::~HostAlertPresenter() {
    vell::uisupport::Alert::SetPresenter(previous);
}

void HostAlertPresenter::Present(vell::uisupport::AlertKind, const std::u16string& title,
                                 const std::u16string& message, moxui::ui::UI_Node*) {
    lines.Write({{"event", "alert"},
                 {"title", JsonLines::Text(title)},
                 {"message", JsonLines::Text(message)}});
    // A person at a display sees it too (and dismisses it); commands without a display print
    // the line only.
    if (auto* backend = moxui::backend::DisplayBackend::GetCurrent()) {
        backend->ShowAlert(title, message);
    }
}

}  // namespace tesselhost
