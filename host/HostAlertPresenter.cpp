/*
 * Takes the place of the library's alert presenter while the object lives, and sends both kinds of
 * alert through PresentDetailed. Since each object puts back the presenter it found, nested ones
 * must be destroyed in the reverse order of their creation.
 */
#include "HostAlertPresenter.h"

#include "moxui/backend/DisplayBackend.h"
#include "vell/uisupport/Alert.h"

namespace tesselhost {

// `lines` is declared first and so is bound before SetPresenter makes this object reachable for
// alerts.
HostAlertPresenter::HostAlertPresenter(JsonLines& lines)
    : lines(lines), previous(vell::uisupport::Alert::SetPresenter(this)) {}

HostAlertPresenter::~HostAlertPresenter() {
    vell::uisupport::Alert::SetPresenter(previous);
}

void HostAlertPresenter::Present(vell::uisupport::AlertKind kind, const std::u16string& title,
                                 const std::u16string& message, moxui::ui::UI_Node* parent) {
    PresentDetailed(kind, title, message, {}, parent);
}

void HostAlertPresenter::PresentDetailed(vell::uisupport::AlertKind, const std::u16string& title,
                                         const std::u16string& message,
                                         const std::u16string& details, moxui::ui::UI_Node*) {
    nlohmann::ordered_json line = {{"event", "alert"},
                                   {"title", JsonLines::Text(title)},
                                   {"message", JsonLines::Text(message)}};
    if (!details.empty()) {
        line["details"] = JsonLines::Text(details);
    }
    // Written before the backend is called, so the line is out even if showing the alert waits for
    // a person.
    lines.Write(line);
    // A person at a display sees it too (and dismisses it); commands without a display print
    // the line only.
    if (auto* backend = moxui::backend::DisplayBackend::GetCurrent()) {
        backend->ShowDetailedAlert(title, message, details);
    }
}

}  // namespace tesselhost
