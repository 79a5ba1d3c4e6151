#pragma once

#include <vell/uisupport/AlertPresenter.h>

#include <QPointer>
#include <QWidget>

namespace qthost {

// Shows the library's alerts as a QMessageBox over the host's window (and prints each as an
// alert line). Installed for its lifetime; the one installed before comes back after it.
class QtAlertPresenter : public vell::uisupport::AlertPresenter {
public:
    explicit QtAlertPresenter(QWidget* window);
    ~QtAlertPresenter() override;
    QtAlertPresenter(const QtAlertPresenter&) = delete;
    QtAlertPresenter& operator=(const QtAlertPresenter&) = delete;

    void Present(vell::uisupport::AlertKind kind, const std::u16string& title,
                 const std::u16string& message, moxui::ui::UI_Node* parent) override;

private:
    QPointer<QWidget> window;
    vell::uisupport::AlertPresenter* previous;
};

}  // namespace qthost
