// The log viewer's window: the charts of the open log, a File menu to open another, and a log dropped
// on the window opened in its place. A file that is not a log is named in a message, and the log shown
// before stays.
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
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void chooseLog();

    LogView* view_;
};
