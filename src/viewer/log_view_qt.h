// The charts of one log: a readout of every value at the cursor, and the values stacked against one time
// axis: a 16V log's ten quantities and its fault-lamp strip, or a 20V log's values each with its unit. Zoom
// and pan move every chart together, by the mouse and the keys of ViewRange.
#pragma once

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
#include "viewer/view_range.h"

class LogView : public QWidget {
    Q_OBJECT

  public:
    explicit LogView(QWidget* parent = nullptr);

    void setRecords(std::vector<LogRecord> records);
    void setLog20v(Log20vReading log);
    std::size_t lineCount() const { return range_.lines(); }
    std::size_t chartCount() const { return charts_.size(); }

    // Shows lines first to last, kept within the log and at least a few lines wide.
    void showRange(double firstLine, double lastLine);
    void showAll();
    void zoomAbout(double line, double factor);
    void panBy(double lines);
    void setCursorLine(double line);

    double firstLine() const { return range_.firstLine(); }
    double lastLine() const { return range_.lastLine(); }
    std::size_t cursorLine() const { return range_.cursorLine(); }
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
    // Shows the range and the cursor as they now stand on every chart and the readout.
    void showView();

    std::vector<LogRecord> records_;
    std::optional<Log20vReading> log20v_;  // set while a 20V log is shown
    QLabel* readout_;
    QVBoxLayout* layout_;
    std::vector<ChartPanel*> charts_;
    LampStrip* strip_;
    ViewRange range_;
};
