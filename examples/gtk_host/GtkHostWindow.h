#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <string>

#include "HostSession.h"

namespace gtkhost {

// The host's main window: a counter repainted every 100 ms (one tick line per repaint),
// Ctrl+I for the blocking import over it, Ctrl+Shift+I for the non-blocking one, Ctrl+V and
// drops for clip data. Closing it quits the GTK main loop.
class GtkHostWindow {
public:
    explicit GtkHostWindow(examplehost::HostSession& session);
    ~GtkHostWindow();
    GtkHostWindow(const GtkHostWindow&) = delete;
    GtkHostWindow& operator=(const GtkHostWindow&) = delete;

    GtkWindow* GetWindow() const { return GTK_WINDOW(window); }
    void Show();

private:
    static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean OnRepaintTimer(gpointer self);
    static gboolean OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer self);
    static void OnDragDataReceived(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                                   GtkSelectionData* data, guint info, guint time, gpointer self);
    static void OnClipboardTargets(GtkClipboard* clipboard, GdkAtom* targets, gint count,
                                   gpointer self);
    static void OnClipboardContents(GtkClipboard* clipboard, GtkSelectionData* data, gpointer self);
    static gboolean OnDeleteEvent(GtkWidget* widget, GdkEvent* event, gpointer self);
    static void OnDestroy(GtkWidget* widget, gpointer self);

    void Draw(GtkWidget* widget, cairo_t* cr);
    std::uint64_t NativeWindow() const;
    void RunBlockingImport();
    void StartImport();
    void Paste();
    void ImportClipDataLater(std::string clipData);

    examplehost::HostSession& session;
    GtkWidget* window;  // owned by GTK's list of top-levels until it is destroyed
    GtkWidget* area;
    guint repaintTimer = 0;
    long long repaints = 0;
};

}  // namespace gtkhost
