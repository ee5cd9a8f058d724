#include "viewer/viewer_window_qt.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>

#include "viewer/chart_layout.h"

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
    connect(view_, &LogView::documentShown, this, [this] {
        setWindowTitle(QString::fromStdString(view_->document().title()));
        statusBar()->showMessage(QString::fromStdString(view_->document().status()));
    });
    view_->setFocus();
}

bool ViewerWindow::openLog(const QString& path) {
    const std::optional<std::string> error = view_->openFile(path);
    if (error) QMessageBox::warning(this, kBadLogCaption, QString::fromStdString(*error));
    return !error;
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
