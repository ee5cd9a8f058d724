#include "viewer/chart_panel_qt.h"

#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

#include "viewer/time_axis_qt.h"

QColor ChartPanel::lineColour() {
    return QColor(kLineColour.red, kLineColour.green, kLineColour.blue);
}

ChartPanel::ChartPanel(QWidget* parent)
    : QChartView(new QChart, parent),
      series_(new QLineSeries),
      timeAxis_(new QCategoryAxis),
      valueAxis_(new QValueAxis) {
    QChart* chart = this->chart();  // the view owns it
    chart->legend()->hide();
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(kPlotLeft, kPlotPadding, kPlotRightMargin, kPlotPadding));
    chart->setBackgroundRoundness(0);
    chart->addSeries(series_);
    series_->setPen(QPen(lineColour(), 1.5));

    // The axes give the range and the grid lines; the texts are the chart's own.
    timeAxis_->setLabelsVisible(false);
    timeAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart->addAxis(timeAxis_, Qt::AlignBottom);
    valueAxis_->setTickCount(2);
    valueAxis_->setLabelsVisible(false);
    chart->addAxis(valueAxis_, Qt::AlignLeft);
    series_->attachAxis(timeAxis_);
    series_->attachAxis(valueAxis_);
    setRenderHint(QPainter::Antialiasing);

    const QFont small = chartLabelFont(font());
    for (QGraphicsSimpleTextItem** item : {&name_, &units_, &scaleTop_, &scaleBottom_}) {
        *item = new QGraphicsSimpleTextItem(chart);
        (*item)->setFont(small);
    }
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF& plot) {
        alignPlotArea();
        if (int(plot.width()) != columns_) showRange(firstLine_, lastLine_);
        placeCursor();
    });

    cursor_ = new QGraphicsLineItem(chart);
    cursor_->setPen(
        QPen(QColor(kCursorColour.red, kCursorColour.green, kCursorColour.blue), 1, Qt::DashLine));
    cursor_->setZValue(10);
    setChart({});
}

void ChartPanel::setChart(const ChartSeries& chart) {
    values_ = chart.values;
    valueAxis_->setRange(chart.minValue, chart.maxValue);
    name_->setText(QString::fromStdString(chart.name));
    units_->setText(QString::fromStdString(chart.units));
    scaleTop_->setText(QString::fromStdString(scaleLabel(chart.maxValue)));
    scaleBottom_->setText(QString::fromStdString(scaleLabel(chart.minValue)));
    alignPlotArea();
}

std::vector<const QGraphicsSimpleTextItem*> ChartPanel::labels() const {
    return {name_, units_, scaleTop_, scaleBottom_};
}

void ChartPanel::showRange(double firstLine, double lastLine) {
    firstLine_ = firstLine;
    lastLine_ = lastLine;
    const double firstSeconds = firstLine * kSecondsPerLine, lastSeconds = lastLine * kSecondsPerLine;
    const int columns = std::max(1, int(chart()->plotArea().width()));
    columns_ = columns;
    for (const QString& label : timeAxis_->categoriesLabels()) timeAxis_->remove(label);
    timeAxis_->setStartValue(firstSeconds);
    // Grid lines on the time labels' ticks, each named by its label, which the axis does not show.
    for (const TimeTick& tick :
         timeAxisTicks(firstLine, lastLine, values_.size(), columns, textWidthIn(chartLabelFont(font()))))
        timeAxis_->append(QString::fromStdString(tick.label), tick.seconds);
    timeAxis_->setRange(firstSeconds, lastSeconds);
    QList<QPointF> points;
    for (const ChartPoint& point : thinnedPoints(values_, firstLine, lastLine, columns))
        points.append(QPointF(point.line * kSecondsPerLine, point.value));
    series_->replace(points);
    placeCursor();
}

void ChartPanel::setCursorLine(double line) {
    cursorLine_ = line;
    placeCursor();
}

double ChartPanel::lineAt(int x) const {
    const QRectF plot = chart()->plotArea();
    return firstLine_ + (x - plot.left()) / plot.width() * (lastLine_ - firstLine_);
}

int ChartPanel::xOfLine(double line) const {
    const QRectF plot = chart()->plotArea();
    return int(std::lround(plot.left() + (line - firstLine_) / (lastLine_ - firstLine_) * plot.width()));
}

qsizetype ChartPanel::pointCount() const {
    return series_->count();
}

// The axes take what room they need; the margins make up the rest, so that every chart's plot area spans
// the same columns of the window, and its height less the padding. The texts stand as the Windows viewer
// draws them: the name and unit left in the middle, the scale's ends right-aligned by the plot's top and
// bottom.
void ChartPanel::alignPlotArea() {
    const QRectF plot = chart()->plotArea();
    const QMargins margins = chart()->margins();
    const int left = margins.left() + kPlotLeft - int(std::lround(plot.left()));
    const int right = margins.right() + int(std::lround(plot.right())) - (width() - kPlotRightMargin);
    const int top = margins.top() + kPlotPadding - int(std::lround(plot.top()));
    const int bottom = margins.bottom() + int(std::lround(plot.bottom())) - (height() - kPlotPadding);
    // Above and below, where the axes' lines take more than the padding, they stand outside the view.
    const QMargins wanted(std::max(0, left), top, std::max(0, right), bottom);
    if (wanted != margins) chart()->setMargins(wanted);
    const double lineHeight = QFontMetrics(name_->font()).height();
    const double middle = std::round(plot.center().y());
    name_->setPos(kViewMargin, middle - lineHeight);
    units_->setPos(kViewMargin, middle);
    scaleTop_->setPos(kPlotLeft - kViewMargin - scaleTop_->boundingRect().width(), plot.top());
    scaleBottom_->setPos(kPlotLeft - kViewMargin - scaleBottom_->boundingRect().width(),
                         plot.bottom() - lineHeight);
}

void ChartPanel::placeCursor() {
    const QRectF plot = chart()->plotArea();
    const double x = xOfLine(cursorLine_);
    cursor_->setVisible(!values_.empty() && x >= plot.left() - 1 && x <= plot.right() + 1);
    cursor_->setLine(x, plot.top(), x, plot.bottom());
}

void ChartPanel::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    showRange(firstLine_, lastLine_);
}

void ChartPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragX_ = int(event->position().x());
    emit clickedAt(lineAt(dragX_));
}

void ChartPanel::mouseMoveEvent(QMouseEvent* event) {
    if (dragX_ < 0 || !(event->buttons() & Qt::LeftButton)) return;
    const int x = int(event->position().x());
    emit draggedBy(lineAt(dragX_) - lineAt(x));
    dragX_ = x;
}

void ChartPanel::mouseReleaseEvent(QMouseEvent*) {
    dragX_ = -1;
}

void ChartPanel::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) emit wheeledAt(lineAt(int(event->position().x())), steps);
}
