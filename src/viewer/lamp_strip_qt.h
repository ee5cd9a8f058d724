// The strip of the twelve fault lamps under the charts: each lamp's name, and a red mark over the times
// it was lit, on the charts' time axis.
#pragma once

#include <QWidget>
#include <vector>

#include "viewer/chart_layout.h"

class LampStrip : public QWidget {
    Q_OBJECT

  public:
    explicit LampStrip(QWidget* parent = nullptr);

    // The lit spans of each lamp (none: the strip is blank) over a log of `lines` lines.
    void setSpans(std::size_t lines, const std::vector<std::vector<LineSpan>>& spans);
    void showRange(double firstLine, double lastLine);
    void setCursorLine(double line);
    // The band of lamp 0 to 11, in this widget.
    QRect rowRect(int lamp) const;
    // The x of a line in this widget, on the charts' time axis.
    double xOfLine(double line) const;
    static QColor litColour();

  signals:
    void clickedAt(double line);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    int plotWidth() const;

    std::size_t lineCount_ = 0;
    std::vector<std::vector<LineSpan>> spans_;
    double firstLine_ = 0.0;
    double lastLine_ = 1.0;
    double cursorLine_ = 0.0;
};
