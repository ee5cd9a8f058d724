#include "viewer/lamp_strip_qt.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "display/dashboard.h"
#include "viewer/chart_panel_qt.h"

namespace {

constexpr int kTop = 2;

}  // namespace

QColor LampStrip::litColour() {
    return QColor(255, 0, 0);
}

LampStrip::LampStrip(QWidget* parent) : QWidget(parent), spans_(kLampCount) {
    setFixedHeight(kTop * 2 + kRowHeight * kLampCount);
}

void LampStrip::setRecords(std::span<const LogRecord> records) {
    lineCount_ = records.size();
    for (int lamp = 0; lamp < kLampCount; ++lamp) spans_[lamp] = litSpans(records, lamp);
    update();
}

void LampStrip::showRange(double firstLine, double lastLine) {
    firstLine_ = firstLine;
    lastLine_ = lastLine;
    update();
}

void LampStrip::setCursorLine(double line) {
    cursorLine_ = line;
    update();
}

// As wide as the charts' plot areas, whose last line lies on their right edge.
int LampStrip::plotWidth() const {
    return std::max(1, width() - ChartPanel::kPlotLeft - ChartPanel::kPlotRightMargin);
}

QRect LampStrip::rowRect(int lamp) const {
    return QRect(ChartPanel::kPlotLeft, kTop + lamp * kRowHeight, plotWidth() + 1, kRowHeight);
}

double LampStrip::xOfLine(double line) const {
    return ChartPanel::kPlotLeft + (line - firstLine_) / (lastLine_ - firstLine_) * plotWidth();
}

void LampStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    painter.setFont(small);
    const FaultBytes clear{};
    for (int lamp = 0; lamp < kLampCount; ++lamp) {
        const QRect row = rowRect(lamp);
        painter.setPen(QColor(200, 200, 200));
        painter.drawRect(row.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.drawText(QRect(4, row.top(), ChartPanel::kPlotLeft - 8, row.height()),
                         Qt::AlignRight | Qt::AlignVCenter, lampView(lamp, clear).text);
        // A span covers its lines' half-second ticks; each is at least a pixel wide, so none goes unseen.
        int lastRight = -1;
        for (const LineSpan& span : spans_[lamp]) {
            const double left = std::max(xOfLine(double(span.first) - 0.5), double(row.left()));
            const double right = std::min(xOfLine(double(span.last) + 0.5), double(row.right() + 1));
            if (right < row.left() || left > row.right()) continue;
            const int from = int(std::floor(left));
            const int to = std::max(int(std::ceil(right)), from + 1);
            if (to <= lastRight) continue;
            painter.fillRect(
                QRect(QPoint(std::max(from, lastRight), row.top() + 2), QPoint(to - 1, row.bottom() - 2)),
                litColour());
            lastRight = to;
        }
    }
    const double cursor = xOfLine(cursorLine_);
    if (lineCount_ > 0 && cursor >= rowRect(0).left() && cursor <= rowRect(0).right()) {
        painter.setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
        painter.drawLine(QPointF(cursor, kTop), QPointF(cursor, height() - kTop));
    }
}

void LampStrip::mousePressEvent(QMouseEvent* event) {
    const QRect row = rowRect(0);
    emit clickedAt(firstLine_ +
                   (event->position().x() - row.left()) / row.width() * (lastLine_ - firstLine_));
}
