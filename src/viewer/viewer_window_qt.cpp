#include "viewer/viewer_window_qt.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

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
    fitToScreen();
    connect(view_, &LogView::documentShown, this, [this] {
        setWindowTitle(QString::fromStdString(view_->document().title()));
        statusBar()->showMessage(QString::fromStdString(view_->document().status()));
    });
    view_->setFocus();
}

void ViewerWindow::fitToScreen() {
    const QRect free = screen()->availableGeometry();
    const ScreenArea area = fittedWindow({free.x(), free.y(), free.width(), free.height()});
    const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    setGeometry(area.x + frame.left(), area.y + frame.top(), area.width - frame.left() - frame.right(),
                area.height - frame.top() - frame.bottom());
}

// The window system tells the frame's size once the window is shown: then the frame goes inside too.
bool ViewerWindow::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    const QEvent::Type type = event->type();
    if (!fittedWithFrame_ && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) &&
        windowHandle() != nullptr && !windowHandle()->frameMargins().isNull() && !isMaximized() &&
        !isFullScreen()) {
        fittedWithFrame_ = true;
        fitToScreen();
    }
    return handled;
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
