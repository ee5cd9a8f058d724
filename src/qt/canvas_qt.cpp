#include "qt/canvas_qt.h"

#include <QFontMetrics>
#include <QPolygon>
#include <QString>
#include <utility>

#include "qt/row_bands_qt.h"

namespace {

// The alignment bits of SetTextAlign that the dashboard uses.
constexpr unsigned kAlignCenter = 6;     // TA_CENTER; TA_LEFT is 0
constexpr unsigned kAlignBaseline = 24;  // TA_BASELINE; TA_TOP is 0

// The rectangle a GDI shape from (left, top) to (right, bottom) occupies: the right and bottom edges are
// outside it. With QPainter's one-pixel pen this draws the outline on the same pixels, and without a pen it
// fills one pixel less on the right and at the bottom, as GDI does.
QRect shapeRect(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left - 1, bottom - top - 1);
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

}  // namespace

QFont dashboardFont() {
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    return font;
}

QColor toQColor(std::uint32_t colour) {
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

QRegion QtCanvas::takeDrawnArea() {
    return std::exchange(drawn_, QRegion());
}

SavedBrush QtCanvas::selectBrush(Brush brush) {
    const SavedBrush previous = brush_;
    brush_ = SavedBrush(brush) + 1;
    return previous;
}

void QtCanvas::restoreBrush(SavedBrush saved) {
    brush_ = saved;
}

void QtCanvas::selectPen(Pen pen) {
    pen_ = pen;
}

void QtCanvas::prepareShape() {
    painter_.setBrush(brush_ == 0 ? QColor(Qt::white) : toQColor(brushColour(Brush(brush_ - 1))));
    if (pen_ == Pen::Null) {
        painter_.setPen(Qt::NoPen);
    } else {
        painter_.setPen(QPen(Qt::black, 1));
    }
}

void QtCanvas::noteDrawn(const QRect& area) {
    drawn_ += area.adjusted(-1, -1, 1, 1);
}

void QtCanvas::roundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    prepareShape();
    const QRect rect = shapeRect(left, top, right, bottom);
    inRowBands(painter_, rect.adjusted(-1, -1, 1, 1),
               [&] { painter_.drawRoundedRect(rect, ellipseWidth / 2.0, ellipseHeight / 2.0); });
    noteDrawn(rect);
}

void QtCanvas::rectangle(int left, int top, int right, int bottom) {
    prepareShape();
    const QRect rect = shapeRect(left, top, right, bottom);
    inRowBands(painter_, rect.adjusted(-1, -1, 1, 1), [&] { painter_.drawRect(rect); });
    noteDrawn(rect);
}

void QtCanvas::moveTo(int x, int y) {
    position_ = QPoint(x, y);
}

void QtCanvas::lineTo(int x, int y) {
    const QPoint start = position_;
    position_ = QPoint(x, y);
    if (pen_ == Pen::Null || start == position_) return;
    // GDI leaves the end point out; for the level and upright lines the dashboard draws, that is one pixel.
    const int dx = x - start.x();
    const int dy = y - start.y();
    const QPoint end(x - (dy == 0 ? sign(dx) : 0), y - (dx == 0 ? sign(dy) : 0));
    painter_.setPen(QPen(Qt::black, 1));
    painter_.drawLine(start, end);
    noteDrawn(QRect(start, end).normalized());
}

void QtCanvas::polygon(const CanvasPoint* points, int count) {
    QPolygon corners;
    for (int i = 0; i < count; ++i) corners << QPoint(points[i].x, points[i].y);
    prepareShape();
    inRowBands(painter_, corners.boundingRect().adjusted(-1, -1, 1, 1),
               [&] { painter_.drawPolygon(corners); });
    noteDrawn(corners.boundingRect());
}

void QtCanvas::setBkColor(std::uint32_t colour) {
    textBackground_ = toQColor(colour);
}

void QtCanvas::setTextAlign(unsigned align) {
    textAlign_ = align;
}

void QtCanvas::setBkMode(BackgroundMode mode) {
    backgroundMode_ = mode;
}

void QtCanvas::textOut(int x, int y, const char* text, int length) {
    const QString line = QString::fromLocal8Bit(text, length);
    const QFontMetrics metrics = painter_.fontMetrics();
    const int width = metrics.horizontalAdvance(line);
    const int left = (textAlign_ & kAlignCenter) == kAlignCenter ? x - width / 2 : x;
    const int baseline = (textAlign_ & kAlignBaseline) == kAlignBaseline ? y : y + metrics.ascent();
    const QRect cell(left, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent());
    if (backgroundMode_ == BackgroundMode::Opaque) painter_.fillRect(cell, textBackground_);
    painter_.setPen(Qt::black);
    painter_.drawText(left, baseline, line);
    noteDrawn(cell);
}
