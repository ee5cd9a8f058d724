// One value's chart against time: its scale (a 16V quantity's gauge's), the line thinned to the pixels shown,
// and the cursor. Mouse clicks, drags and the wheel are passed on, so that every chart moves together. Its
// plot spans the view's plot columns and its height less kPlotPadding above and below; its name, unit and
// scale stand left of it as the Windows viewer draws them, never shortened. The time labels are under all
// charts (TimeAxis); the grid lines here stand on their ticks.
#pragma once

#include <QCategoryAxis>
#include <QChartView>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QValueAxis>
#include <vector>

#include "viewer/chart_layout.h"
#include "viewer/log_chart.h"
#include "viewer/log_document.h"

class ChartPanel : public QChartView {
    Q_OBJECT

  public:
    explicit ChartPanel(QWidget* parent = nullptr);

    // The value on each line of the log (NaN where a line has none) and the chart's scale.
    void setChart(const ChartSeries& chart);
    // The texts beside the plot: the name, the unit and the scale's ends.
    std::vector<const QGraphicsSimpleTextItem*> labels() const;
    // Shows the lines from first to last; the series holds at most two points per pixel column.
    void showRange(double firstLine, double lastLine);
    void setCursorLine(double line);
    // The line at x in this widget, and back.
    double lineAt(int x) const;
    int xOfLine(double line) const;
    // How many points the series holds now.
    qsizetype pointCount() const;
    static QColor lineColour();

  signals:
    void clickedAt(double line);
    void draggedBy(double lines);
    void wheeledAt(double line, int steps);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void alignPlotArea();
    void placeCursor();

    std::vector<float> values_;
    QLineSeries* series_;
    // Seconds since the log's first line, labelled on round steps.
    QCategoryAxis* timeAxis_;
    QValueAxis* valueAxis_;
    QGraphicsSimpleTextItem* name_;
    QGraphicsSimpleTextItem* units_;
    QGraphicsSimpleTextItem* scaleTop_;
    QGraphicsSimpleTextItem* scaleBottom_;
    QGraphicsLineItem* cursor_;
    double firstLine_ = 0.0;
    double lastLine_ = 1.0;
    double cursorLine_ = 0.0;
    int dragX_ = -1;
    int columns_ = 0;  // the plot area's width when the series was last thinned
};
