#include "GtkAlertPresenter.h"

#include <moxcore/utility/UnicodeString.h>
#include <vell/uisupport/Alert.h>

#include "GtkJsonLines.h"

namespace gtkhost {

GtkAlertPresenter::GtkAlertPresenter(GtkWindow* hostWindow)
    : window(hostWindow), previous(vell::uisupport::Alert::SetPresenter(this)) {
    // A window closed first leaves the alerts without a parent, not with a dangling one.
    g_object_add_weak_pointer(G_OBJECT(hostWindow), reinterpret_cast<gpointer*>(&window));
}

GtkAlertPresenter::~GtkAlertPresenter() {
    vell::uisupport::Alert::SetPresenter(previous);
    if (window != nullptr) {
        g_object_remove_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
    }
}

void GtkAlertPresenter::Present(vell::uisupport::AlertKind, const std::u16string& title,
                                const std::u16string& message, moxui::ui::UI_Node*) {
    const std::string titleText = moxcore::utility::UTF16to8(title);
    const std::string messageText = moxcore::utility::UTF16to8(message);
    lines::Alert(titleText, messageText);
    GtkWidget* box = gtk_message_dialog_new(window, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                            GTK_BUTTONS_OK, "%s", titleText.c_str());
    gtk_window_set_title(GTK_WINDOW(box), titleText.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", messageText.c_str());
    // The library waits for the alert to be dismissed: gtk_dialog_run does that, and keeps
    // the host's loop running meanwhile.
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

}  // namespace gtkhost
