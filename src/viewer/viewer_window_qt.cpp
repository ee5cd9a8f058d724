#include "viewer/viewer_window_qt.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>

#include "viewer/chart_layout.h"
#include "viewer/log_document.h"
#include "viewer/log_file_qt.h"

namespace {

QString localFileOf(const QMimeData* data) {
    if (!data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile()) return {};
    return data->urls().front().toLocalFile();
}

}  // namespace

ViewerWindow::ViewerWindow() : view_(new LogView) {
    setWindowTitle(kViewerName);
    setCentralWidget(view_);
    setAcceptDrops(true);
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Open...", QKeySequence::Open, this, &ViewerWindow::chooseLog);
    file->addAction("&Quit", QKeySequence::Quit, this, &QWidget::close);
    const QRect free = screen()->availableGeometry();
    const ScreenArea area = fittedWindow({free.x(), free.y(), free.width(), free.height()});
    setGeometry(area.x, area.y, area.width, area.height);
    view_->setFocus();
}

bool ViewerWindow::openLog(const QString& path) {
    LogFile log = readLogFile(path);
    if (!log.error.isEmpty()) {
        QMessageBox::warning(this, kBadLogCaption, log.error);
        return false;
    }
    if (log.log20v) {
        view_->setLog20v(std::move(*log.log20v));
    } else {
        view_->setRecords(std::move(log.records));
    }
    const std::size_t lines = view_->lineCount();
    setWindowTitle(QString("%1 - %2").arg(QFileInfo(path).fileName(), kViewerName));
    statusBar()->showMessage(QString("%1 lines%2")
                                 .arg(lines)
                                 .arg(log.lastLineCut ? "; the last line, cut off, was left out" : ""));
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
