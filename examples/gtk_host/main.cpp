// A GTK 3 host: the library's dialogs over a real application window. See the host guide's
// GTK chapter.
//
//   gtk_host [--servers FILE] [--root DIR] [--settings FILE | --no-settings]
#include <gtk/gtk.h>

#include <iostream>
#include <stdexcept>

#include "GtkAlertPresenter.h"
#include "GtkHostWindow.h"
#include "GtkJsonLines.h"
#include "HostOptions.h"
#include "HostSession.h"

int main(int argc, char** argv) {
    // GTK takes its own options (--display, ...) first.
    if (!gtk_init_check(&argc, &argv)) {
        std::cerr << "gtk_host: cannot open the display\n";
        return 1;
    }
    examplehost::HostOptions options;
    try {
        options = examplehost::ParseHostOptions({argv, argv + argc});
    } catch (const std::invalid_argument& error) {
        std::cerr << "gtk_host: " << error.what() << '\n' << examplehost::HostUsage("gtk_host");
        return 2;
    }
    std::size_t openProjects = 0;
    try {
        examplehost::HostSession session("gtk_host", options);
        gtkhost::GtkHostWindow window(session);
        const gtkhost::GtkAlertPresenter alerts(window.GetWindow());
        window.Show();
        gtk_main();
        session.EndImport();
        openProjects = session.CountOpenProjects();
    } catch (const std::exception& error) {
        std::cerr << "gtk_host: " << error.what() << '\n';
        return 1;
    }
    gtkhost::lines::Exit(openProjects);
    return 0;
}
