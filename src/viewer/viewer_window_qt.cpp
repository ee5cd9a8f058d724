#include "viewer/viewer_window_qt.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <new>

#include "viewer/log_file_qt.h"

namespace {

const char* const kTitle = "ecu-log-view";

QString localFileOf(const QMimeData* data) {
    if (!data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile()) return {};
    return data->urls().front().toLocalFile();
}

}  // namespace

ViewerWindow::ViewerWindow() : view_(new LogView) {
    setWindowTitle(kTitle);
    setCentralWidget(view_);
    setAcceptDrops(true);
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Open...", QKeySequence::Open, this, &ViewerWindow::chooseLog);
    file->addAction("&Quit", QKeySequence::Quit, this, &QWidget::close);
    resize(1200, 1000);
    view_->setFocus();
}

bool ViewerWindow::openLog(const QString& path) {
    LogFile log = readLogFile(path);
    QString error = log.error;
    const bool lastLineCut = log.lastLineCut;
    const QString lines =
        QString::fromStdString(log.log20v ? linesText(*log.log20v) : linesText(log.records.size()));
    if (error.isEmpty()) {
        try {
            view_->setLog(std::move(log));
        } catch (const std::bad_alloc&) {
            error = notEnoughMemoryToChart(path);
            view_->setRecords({});
        }
    }
    if (!error.isEmpty()) {
        QMessageBox::warning(this, "Not a log of engine details", error);
        return false;
    }
    setWindowTitle(QString("%1 - %2").arg(QFileInfo(path).fileName(), kTitle));
    statusBar()->showMessage(lines +
                             (lastLineCut ? "; a line cut off by an unfinished write was left out" : ""));
    return true;
}

void ViewerWindow::chooseLog() {
    const QString path =
        QFileDialog::getOpenFileName(this, "Open a log", {}, "Logs of engine details (*.csv);;All files (*)");
    if (!path.isEmpty()) openLog(path);
}

void ViewerWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!localFileOf(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void ViewerWindow::dropEvent(QDropEvent* event) {
    const QString path = localFileOf(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    openLog(path);
}
