#pragma once

#include <gtk/gtk.h>
#include <vell/uisupport/AlertPresenter.h>

namespace gtkhost {

// Shows the library's alerts as a GtkMessageDialog transient for the host's window (and
// prints each as an alert line). Installed for its lifetime; the one installed before comes
// back after it.
class GtkAlertPresenter : public vell::uisupport::AlertPresenter {
public:
    explicit GtkAlertPresenter(GtkWindow* window);
    ~GtkAlertPresenter() override;
    GtkAlertPresenter(const GtkAlertPresenter&) = delete;
    GtkAlertPresenter& operator=(const GtkAlertPresenter&) = delete;

    void Present(vell::uisupport::AlertKind kind, const std::u16string& title,
                 const std::u16string& message, moxui::ui::UI_Node* parent) override;

private:
    GtkWindow* window;  // the host's, not owned; null once it is destroyed
    vell::uisupport::AlertPresenter* previous;
};

}  // namespace gtkhost
