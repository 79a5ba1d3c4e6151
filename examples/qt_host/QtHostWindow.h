#pragma once

#include <QByteArray>
#include <QTimer>
#include <QWidget>

#include "HostSession.h"

namespace qthost {

// The host's main window: a counter repainted every 100 ms (one tick line per repaint),
// Ctrl+I for the blocking import over it, Ctrl+Shift+I for the non-blocking one, Ctrl+V and
// drops for clip data.
class QtHostWindow : public QWidget {
public:
    explicit QtHostWindow(examplehost::HostSession& session);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void RunBlockingImport();
    void StartImport();
    void Paste();
    void ImportClipData(const QByteArray& clipData);

    examplehost::HostSession& session;
    QTimer repaintTimer;
    long long repaints = 0;
};

}  // namespace qthost
