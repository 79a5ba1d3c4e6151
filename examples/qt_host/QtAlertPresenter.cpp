#include "QtAlertPresenter.h"

#include <vell/uisupport/Alert.h>

#include <QMessageBox>

#include "QtJsonLines.h"

namespace qthost {

QtAlertPresenter::QtAlertPresenter(QWidget* hostWindow)
    : window(hostWindow), previous(vell::uisupport::Alert::SetPresenter(this)) {}

QtAlertPresenter::~QtAlertPresenter() {
    vell::uisupport::Alert::SetPresenter(previous);
}

void QtAlertPresenter::Present(vell::uisupport::AlertKind, const std::u16string& title,
                               const std::u16string& message, moxui::ui::UI_Node*) {
    const QString titleText = QString::fromStdU16String(title);
    const QString messageText = QString::fromStdU16String(message);
    lines::Alert(titleText, messageText);
    // The library waits for the alert to be dismissed: a modal message box does that, and
    // keeps the host's loop running meanwhile.
    QMessageBox box(QMessageBox::Warning, titleText, messageText, QMessageBox::Ok, window);
    box.exec();
}

}  // namespace qthost
