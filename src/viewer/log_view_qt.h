// The charts of one log: a readout of every value at the cursor, the ten quantities stacked against one
// time axis, and the fault-lamp strip. Zoom and pan move every chart together.
//   mouse: click sets the cursor, a drag pans, the wheel zooms about the pointer
//   keys:  Left/Right move the cursor a line (with Shift ten), +/- zoom about the cursor, Page Up/Down pan
//          by half a view, Home shows the whole log
#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>
#include <array>
#include <vector>

#include "log/log_reader.h"
#include "viewer/chart_panel_qt.h"
#include "viewer/lamp_strip_qt.h"

class LogView : public QWidget {
    Q_OBJECT

  public:
    explicit LogView(QWidget* parent = nullptr);

    void setRecords(std::vector<LogRecord> records);
    std::size_t lineCount() const { return records_.size(); }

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
    const ChartPanel& chart(std::size_t quantity) const { return *charts_[quantity]; }
    const LampStrip& lampStrip() const { return *strip_; }

    // The whole view drawn at `size`, as the screen would show it.
    QImage render(QSize size);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::vector<LogRecord> records_;
    QLabel* readout_;
    std::array<ChartPanel*, kLogQuantityCount> charts_{};
    LampStrip* strip_;
    double firstLine_ = 0.0;
    double lastLine_ = 1.0;
    std::size_t cursorLine_ = 0;
};
