// The log viewer's window: the charts of the open log, a File menu to open another, and a log dropped
// on the window opened in its place. A file that is not a log is named in a message, and the log shown
// before stays. It opens within the free area of its screen, its frame included.
#pragma once

#include <QMainWindow>

#include "viewer/log_view_qt.h"

class ViewerWindow : public QMainWindow {
    Q_OBJECT

  public:
    ViewerWindow();

    // Opens the log at path; on failure says why in a message box and returns false.
    bool openLog(const QString& path);
    LogView& view() { return *view_; }

  protected:
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void chooseLog();
    // Places the window, its frame as far as it is known, as fittedWindow says.
    void fitToScreen();

    LogView* view_;
    bool fittedWithFrame_ = false;
};
