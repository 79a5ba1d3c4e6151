// A small GTK 3 application that embeds the library's import dialog as a host would, for the
// window tests: a window that repaints a counter on a 20 ms timer, and Ctrl+I running the
// import over that window. Everything it sees goes to stdout as one JSON object per line:
//   {"event":"ready","xid":N}        the window is mapped; N is its X window id
//   {"event":"tick","n":N}           a repaint of the counter
//   {"event":"click"}                a button press reached the window
//   {"event":"dialog","phase":"open"} / {"event":"dialog","phase":"closed","confirmed":B}
//   {"event":"reentered","result":B} a second import called while the first runs
//   {"event":"started"}              the non-blocking form returned
//   {"event":"completion","confirmed":B}
//
//   gtk_embed_host [--start] [--reenter] [--hide-during | --destroy-during] [--cancel-during]
//                  [--null-parent]
//
// --start runs the non-blocking form; --reenter calls the blocking import again from a timer
// while the dialog runs; --hide-during hides (--destroy-during destroys) the host window from a
// timer while the dialog runs; --cancel-during cancels the non-blocking dialog from a timer.
#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "moxcore/proplist/PropList.h"
#include "tessel/BuiltInServers.h"
#include "tesselui/DialogOperation.h"
#include "tesselui/HostWindow.h"
#include "tesselui/InteractiveImport.h"

namespace {

struct Host {
    GtkWidget* window = nullptr;
    GtkWidget* area = nullptr;
    int ticks = 0;
    bool start = false;
    bool reenter = false;
    bool hideDuring = false;
    bool destroyDuring = false;
    bool cancelDuring = false;
    bool nullParent = false;
    bool dialogRunning = false;
    tesselui::ServerList servers;
    moxcore::proplist::PropList settings;
    boost::intrusive_ptr<tesselui::HostWindow> hostWindow;
    std::unique_ptr<tesselui::DialogOperation> operation;
};

void Print(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string JsonBool(bool value) {
    return value ? "true" : "false";
}

gboolean OnTimer(gpointer data) {
    gtk_widget_queue_draw(static_cast<Host*>(data)->area);
    return G_SOURCE_CONTINUE;
}

gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    Host& host = *static_cast<Host*>(data);
    ++host.ticks;
    const double shade = (host.ticks % 50) / 50.0;
    cairo_set_source_rgb(cr, 0.2, shade, 0.6);
    cairo_paint(cr);
    (void)widget;
    Print("{\"event\":\"tick\",\"n\":" + std::to_string(host.ticks) + "}");
    return TRUE;
}

gboolean OnButton(GtkWidget*, GdkEventButton*, gpointer) {
    Print("{\"event\":\"click\"}");
    return TRUE;
}

moxui::ui::UI_Node* Parent(Host& host) {
    return host.nullParent ? nullptr : host.hostWindow.get();
}

// Things done from the host's own timers while a dialog runs.
gboolean DuringDialog(gpointer data) {
    Host& host = *static_cast<Host*>(data);
    if (host.reenter) {
        tesselui::SourceSelection selection;
        tessel::Server server;
        tessel::Project project;
        const bool result = tesselui::ImportTesselSource(host.servers, Parent(host), &host.settings,
                                                         server, project, selection);
        Print("{\"event\":\"reentered\",\"result\":" + JsonBool(result) + "}");
    }
    if (host.hideDuring) {
        gtk_widget_hide(host.window);
    }
    if (host.destroyDuring) {
        gtk_widget_destroy(host.window);
    }
    if (host.cancelDuring && host.operation) {
        host.operation->Cancel();
    }
    return G_SOURCE_REMOVE;
}

void RunImport(Host& host) {
    if (host.dialogRunning) {
        return;
    }
    if (!host.nullParent && !host.hostWindow) {
        host.hostWindow = tesselui::HostWindow::FromX11Window(
            gdk_x11_window_get_xid(gtk_widget_get_window(host.window)));
    }
    g_timeout_add(1500, &DuringDialog, &host);
    Print("{\"event\":\"dialog\",\"phase\":\"open\"}");
    if (host.start) {
        host.dialogRunning = true;
        host.operation = tesselui::StartImportTesselSource(
            host.servers, Parent(host), &host.settings, [&host](tesselui::ImportOutcome& outcome) {
                host.dialogRunning = false;
                Print("{\"event\":\"completion\",\"confirmed\":" + JsonBool(outcome.confirmed) +
                      "}");
                if (outcome.confirmed) {
                    outcome.server.CloseProject(outcome.project);
                }
            });
        Print("{\"event\":\"started\",\"operation\":" + JsonBool(host.operation != nullptr) + "}");
        return;
    }
    host.dialogRunning = true;
    tesselui::SourceSelection selection;
    tessel::Server server;
    tessel::Project project;
    const bool confirmed = tesselui::ImportTesselSource(host.servers, Parent(host), &host.settings,
                                                        server, project, selection);
    if (confirmed) {
        server.CloseProject(project);
    }
    host.dialogRunning = false;
    Print("{\"event\":\"dialog\",\"phase\":\"closed\",\"confirmed\":" + JsonBool(confirmed) + "}");
}

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data) {
    if ((event->state & GDK_CONTROL_MASK) != 0 &&
        (event->keyval == GDK_KEY_i || event->keyval == GDK_KEY_I)) {
        RunImport(*static_cast<Host*>(data));
        return TRUE;
    }
    return FALSE;
}

gboolean OnMapped(GtkWidget* widget, GdkEvent*, gpointer) {
    Print("{\"event\":\"ready\",\"xid\":" +
          std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(widget))) + "}");
    return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    gdk_set_allowed_backends("x11");
    gtk_init(&argc, &argv);
    Host host;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--start") {
            host.start = true;
        } else if (arg == "--reenter") {
            host.reenter = true;
        } else if (arg == "--hide-during") {
            host.hideDuring = true;
        } else if (arg == "--destroy-during") {
            host.destroyDuring = true;
        } else if (arg == "--cancel-during") {
            host.cancelDuring = true;
        } else if (arg == "--null-parent") {
            host.nullParent = true;
        } else {
            std::fprintf(stderr, "gtk_embed_host: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    for (const tessel::Server& server : tessel::GetBuiltInServers()) {
        host.servers.emplace_back(server, 0);
    }

    host.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(host.window), "GTK embed host");
    gtk_window_set_default_size(GTK_WINDOW(host.window), 900, 700);
    gtk_window_move(GTK_WINDOW(host.window), 300, 200);
    host.area = gtk_drawing_area_new();
    gtk_widget_add_events(host.area, GDK_BUTTON_PRESS_MASK);
    gtk_container_add(GTK_CONTAINER(host.window), host.area);
    g_signal_connect(host.area, "draw", G_CALLBACK(OnDraw), &host);
    g_signal_connect(host.area, "button-press-event", G_CALLBACK(OnButton), &host);
    g_signal_connect(host.window, "key-press-event", G_CALLBACK(OnKey), &host);
    g_signal_connect(host.window, "map-event", G_CALLBACK(OnMapped), &host);
    g_signal_connect(host.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    g_timeout_add(20, &OnTimer, &host);
    gtk_widget_show_all(host.window);
    gtk_main();
    host.operation.reset();
    return 0;
}
