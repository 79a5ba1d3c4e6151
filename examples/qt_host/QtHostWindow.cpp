#include "QtHostWindow.h"

#include <tesselui/DragAndDrop.h>

#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMimeData>
#include <QPainter>
#include <QShortcut>

#include "QtJsonLines.h"

namespace qthost {

namespace {

// The clipboard and drag-and-drop format linked sources travel in: an X11 target (and Qt
// format) named "tesselsourcelist", whose bytes are the clip data XML.
QString ClipDataFormat() {
    return QString::fromStdU16String(tesselui::GetDragAndDropType());
}

}  // namespace

QtHostWindow::QtHostWindow(examplehost::HostSession& hostSession) : session(hostSession) {
    setWindowTitle("Qt host");
    resize(640, 400);
    setAcceptDrops(true);
    connect(&repaintTimer, &QTimer::timeout, this, [this] { update(); });
    repaintTimer.start(100);
    connect(new QShortcut(QKeySequence("Ctrl+I"), this), &QShortcut::activated, this,
            [this] { RunBlockingImport(); });
    connect(new QShortcut(QKeySequence("Ctrl+Shift+I"), this), &QShortcut::activated, this,
            [this] { StartImport(); });
    connect(new QShortcut(QKeySequence::Paste, this), &QShortcut::activated, this,
            [this] { Paste(); });
}

void QtHostWindow::paintEvent(QPaintEvent*) {
    ++repaints;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(repaints % 2 == 0 ? 0x2e3440 : 0x3b4252));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(28);
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, QString("Qt host\n%1").arg(repaints));
    lines::Tick(repaints);
}

void QtHostWindow::RunBlockingImport() {
    session.RunImport(winId(), lines::Import);
}

void QtHostWindow::StartImport() {
    // Returns at once; the choice comes later, from Qt's loop (GLib's main context).
    session.StartImport(winId(), lines::Import);
}

void QtHostWindow::Paste() {
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    if (offered != nullptr && offered->hasFormat(ClipDataFormat())) {
        ImportClipData(offered->data(ClipDataFormat()));
    }
}

void QtHostWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(ClipDataFormat())) {
        event->acceptProposedAction();
    }
}

void QtHostWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasFormat(ClipDataFormat())) {
        event->acceptProposedAction();
    }
}

void QtHostWindow::dropEvent(QDropEvent* event) {
    const QByteArray clipData = event->mimeData()->data(ClipDataFormat());
    event->acceptProposedAction();
    // The import runs once the drop has finished, so the drag source is not kept waiting
    // through it (or through an alert it shows).
    QTimer::singleShot(0, this, [this, clipData] { ImportClipData(clipData); });
}

void QtHostWindow::closeEvent(QCloseEvent* event) {
    // Not under the blocking dialog, which runs inside a call of this window's: as Qt refuses
    // to close a window that its own modal dialog blocks. A non-blocking dialog is cancelled by
    // the window's closing instead.
    if (session.IsBlockingDialogRunning()) {
        event->ignore();
        return;
    }
    event->accept();
}

void QtHostWindow::ImportClipData(const QByteArray& clipData) {
    session.ImportClipData(clipData.toStdString(), lines::Import);
}

}  // namespace qthost
