#include "GtkHostWindow.h"

#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <moxcore/utility/UnicodeString.h>
#include <tesselui/DragAndDrop.h>

#include <memory>
#include <utility>

#include "GtkJsonLines.h"

namespace gtkhost {

namespace {

// The clipboard and drag-and-drop target linked sources travel in: an X11 target named
// "tesselsourcelist", whose bytes are the clip data XML.
const std::string& ClipDataTarget() {
    static const std::string target = moxcore::utility::UTF16to8(tesselui::GetDragAndDropType());
    return target;
}

// One clip import waiting for the loop, with the host it belongs to.
struct PendingClipData {
    GtkHostWindow* host;
    std::string clipData;
};

}  // namespace

GtkHostWindow::GtkHostWindow(examplehost::HostSession& hostSession)
    : session(hostSession),
      window(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      area(gtk_drawing_area_new()) {
    gtk_window_set_title(GTK_WINDOW(window), "GTK host");
    gtk_window_set_default_size(GTK_WINDOW(window), 640, 400);
    gtk_container_add(GTK_CONTAINER(window), area);
    g_signal_connect(area, "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(window, "key-press-event", G_CALLBACK(OnKeyPress), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(OnDeleteEvent), this);
    g_signal_connect(window, "destroy", G_CALLBACK(OnDestroy), this);

    GtkTargetEntry target{const_cast<gchar*>(ClipDataTarget().c_str()), 0, 0};
    gtk_drag_dest_set(area, GTK_DEST_DEFAULT_ALL, &target, 1, GDK_ACTION_COPY);
    g_signal_connect(area, "drag-data-received", G_CALLBACK(OnDragDataReceived), this);

    repaintTimer = g_timeout_add(100, OnRepaintTimer, this);
}

GtkHostWindow::~GtkHostWindow() {
    if (repaintTimer != 0) {
        g_source_remove(repaintTimer);
    }
    if (window != nullptr) {
        gtk_widget_destroy(window);
    }
}

void GtkHostWindow::Show() {
    gtk_widget_show_all(window);
    // The dialogs draw at the scale the host's window has, unless the user chose one.
    const gchar* chosen = g_getenv("TESSEL_SCALE");
    if (chosen == nullptr || *chosen == '\0') {
        g_setenv("TESSEL_SCALE", std::to_string(gtk_widget_get_scale_factor(window)).c_str(), TRUE);
    }
}

gboolean GtkHostWindow::OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self) {
    static_cast<GtkHostWindow*>(self)->Draw(widget, cr);
    return TRUE;
}

void GtkHostWindow::Draw(GtkWidget* widget, cairo_t* cr) {
    ++repaints;
    const double width = gtk_widget_get_allocated_width(widget);
    const double height = gtk_widget_get_allocated_height(widget);
    const double shade = repaints % 2 == 0 ? 0.18 : 0.23;
    cairo_set_source_rgb(cr, shade, shade + 0.02, shade + 0.07);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 36);
    const std::string text = "GTK host " + std::to_string(repaints);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_move_to(cr, (width - extents.width) / 2, (height + extents.height) / 2);
    cairo_show_text(cr, text.c_str());
    lines::Tick(repaints);
}

gboolean GtkHostWindow::OnRepaintTimer(gpointer self) {
    gtk_widget_queue_draw(static_cast<GtkHostWindow*>(self)->area);
    return G_SOURCE_CONTINUE;
}

gboolean GtkHostWindow::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* host = static_cast<GtkHostWindow*>(self);
    const guint modifiers =
        event->state & static_cast<guint>(gtk_accelerator_get_default_mod_mask());
    const guint key = gdk_keyval_to_lower(event->keyval);
    if (modifiers == GDK_CONTROL_MASK && key == GDK_KEY_i) {
        host->RunBlockingImport();
        return TRUE;
    }
    if (modifiers == (GDK_CONTROL_MASK | GDK_SHIFT_MASK) && key == GDK_KEY_i) {
        host->StartImport();
        return TRUE;
    }
    if (modifiers == GDK_CONTROL_MASK && key == GDK_KEY_v) {
        host->Paste();
        return TRUE;
    }
    return FALSE;
}

std::uint64_t GtkHostWindow::NativeWindow() const {
    GdkWindow* native = gtk_widget_get_window(window);
    if (native != nullptr && GDK_IS_X11_WINDOW(native)) {
        return gdk_x11_window_get_xid(native);
    }
    return 0;
}

void GtkHostWindow::RunBlockingImport() {
    session.RunImport(NativeWindow(), lines::Import);
}

void GtkHostWindow::StartImport() {
    // Returns at once; the choice comes later, from GTK's loop (GLib's main context).
    session.StartImport(NativeWindow(), lines::Import);
}

void GtkHostWindow::Paste() {
    // The owner's targets first: some owners answer any target with what they hold.
    gtk_clipboard_request_targets(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), OnClipboardTargets,
                                  this);
}

void GtkHostWindow::OnClipboardTargets(GtkClipboard* clipboard, GdkAtom* targets, gint count,
                                       gpointer self) {
    const GdkAtom clipData = gdk_atom_intern(ClipDataTarget().c_str(), FALSE);
    for (gint i = 0; i < count; ++i) {
        if (targets[i] == clipData) {
            gtk_clipboard_request_contents(clipboard, clipData, OnClipboardContents, self);
            return;
        }
    }
}

void GtkHostWindow::OnClipboardContents(GtkClipboard*, GtkSelectionData* data, gpointer self) {
    // A clipboard without the target answers with no data (a negative length).
    const gint length = gtk_selection_data_get_length(data);
    if (length >= 0) {
        const auto* bytes = reinterpret_cast<const char*>(gtk_selection_data_get_data(data));
        static_cast<GtkHostWindow*>(self)->ImportClipDataLater(
            std::string(bytes, static_cast<std::size_t>(length)));
    }
}

void GtkHostWindow::OnDragDataReceived(GtkWidget*, GdkDragContext*, gint, gint,
                                       GtkSelectionData* data, guint, guint, gpointer self) {
    const gint length = gtk_selection_data_get_length(data);
    if (length >= 0) {
        const auto* bytes = reinterpret_cast<const char*>(gtk_selection_data_get_data(data));
        static_cast<GtkHostWindow*>(self)->ImportClipDataLater(
            std::string(bytes, static_cast<std::size_t>(length)));
    }
}

void GtkHostWindow::ImportClipDataLater(std::string clipData) {
    // The import runs from the loop once the drop or the clipboard reply is done with, so
    // the other application is not kept waiting through it (or through an alert it shows).
    auto* pending = new PendingClipData{this, std::move(clipData)};
    g_idle_add(
        [](gpointer data) -> gboolean {
            const std::unique_ptr<PendingClipData> clip(static_cast<PendingClipData*>(data));
            clip->host->session.ImportClipData(clip->clipData, lines::Import);
            return G_SOURCE_REMOVE;
        },
        pending);
}

gboolean GtkHostWindow::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
    // Not under the blocking dialog, which runs inside a call of this window's: as GTK's own
    // modal dialogs keep their parent. A non-blocking dialog is cancelled by the window's
    // closing instead.
    return static_cast<GtkHostWindow*>(self)->session.IsBlockingDialogRunning() ? TRUE : FALSE;
}

void GtkHostWindow::OnDestroy(GtkWidget*, gpointer self) {
    auto* host = static_cast<GtkHostWindow*>(self);
    host->window = nullptr;
    if (host->repaintTimer != 0) {
        g_source_remove(host->repaintTimer);
        host->repaintTimer = 0;
    }
    gtk_main_quit();
}

}  // namespace gtkhost
