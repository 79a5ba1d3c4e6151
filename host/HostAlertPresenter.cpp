#include "HostAlertPresenter.h"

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
}

}  // namespace tesselhost
