// The charts of one log: a readout of every value at the cursor, and the values stacked against one time
// axis: a 16V log's ten quantities and its fault-lamp strip, or a 20V log's values each with its unit, one
// session at a time (a chooser above the readout picks it where the file holds more than one). Zoom and
// pan move every chart together.
//   mouse: click sets the cursor, a drag pans, the wheel zooms about the pointer
//   keys:  Left/Right move the cursor a line (with Shift ten), +/- zoom about the cursor, Page Up/Down pan
//          by half a view, Home shows the whole log
#pragma once

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <optional>
#include <vector>

#include "log/log_reader.h"
#include "log/log_reader_20v.h"
#include "viewer/chart_panel_qt.h"
#include "viewer/lamp_strip_qt.h"
#include "viewer/log_file_qt.h"

class LogView : public QWidget {
    Q_OBJECT

  public:
    explicit LogView(QWidget* parent = nullptr);

    // Shows a log read without error, of either kind.
    void setLog(LogFile log);
    void setRecords(std::vector<LogRecord> records);
    // Shows the log's first session.
    void setLog20v(Log20vReading log);
    // Shows session `index` (from 0) of the 20V log; nothing when there is no such session.
    void showSession(std::size_t index);
    std::size_t sessionCount() const { return log20v_ ? log20v_->sessions.size() : 0; }
    std::size_t shownSession() const { return session_; }
    QComboBox* sessionChooser() const { return sessions_; }
    std::size_t lineCount() const { return lines_; }
    std::size_t chartCount() const { return charts_.size(); }

    // Shows lines first to last, kept within the log and at least a few lines wide.
    void showRange(double firstLine, double lastLine);
    void showAll();
    void zoomAbout(double line, double factor);
    void panBy(double lines);
    void setCursorLine(double line);

    double firstLine() const { return firstLine_; }
    double lastLine() const { return lastLine_; }
    std::size_t cursorLine() const { return cursorLine_; }
    QString readout() const { return readout_->text(); }
    const ChartPanel& chart(std::size_t index) const { return *charts_[index]; }
    const LampStrip& lampStrip() const { return *strip_; }

    // The whole view drawn at `size`, as the screen would show it.
    QImage render(QSize size);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Makes `count` charts, the last with the time labels, keeping those there are.
    void makeCharts(std::size_t count);
    void showLines(std::size_t lines);

    std::vector<LogRecord> records_;
    std::optional<Log20vReading> log20v_;  // set while a 20V log is shown
    std::size_t session_ = 0;              // of the 20V log, the one shown
    std::size_t lines_ = 0;
    QComboBox* sessions_;
    QLabel* readout_;
    QVBoxLayout* layout_;
    std::vector<ChartPanel*> charts_;
    LampStrip* strip_;
    double firstLine_ = 0.0;
    double lastLine_ = 1.0;
    std::size_t cursorLine_ = 0;
};
