// A Qt 6 Widgets host: the library's dialogs over a real application window. See the host
// guide's Qt chapter.
//
//   qt_host [--servers FILE] [--root DIR] [--settings FILE | --no-settings]
#include <QApplication>
#include <iostream>
#include <stdexcept>

#include "HostOptions.h"
#include "HostSession.h"
#include "QtAlertPresenter.h"
#include "QtHostWindow.h"
#include "QtJsonLines.h"

int main(int argc, char** argv) {
    // Qt takes its own options (-platform, -display, ...) first.
    QApplication application(argc, argv);
    examplehost::HostOptions options;
    try {
        options = examplehost::ParseHostOptions({argv, argv + argc});
    } catch (const std::invalid_argument& error) {
        std::cerr << "qt_host: " << error.what() << '\n' << examplehost::HostUsage("qt_host");
        return 2;
    }
    std::size_t openProjects = 0;
    try {
        examplehost::HostSession session("qt_host", options);
        qthost::QtHostWindow window(session);
        const qthost::QtAlertPresenter alerts(&window);
        // The dialogs draw at the scale the host's window has, unless the user chose one.
        if (qEnvironmentVariableIsEmpty("TESSEL_SCALE")) {
            qputenv("TESSEL_SCALE", QByteArray::number(window.devicePixelRatioF()));
        }
        window.show();
        QApplication::exec();
        session.EndImport();
        openProjects = session.CountOpenProjects();
    } catch (const std::exception& error) {
        std::cerr << "qt_host: " << error.what() << '\n';
        return 1;
    }
    qthost::lines::Exit(openProjects);
    return 0;
}
