#include "qt/dashboard_view_qt.h"

#include <QPaintEvent>
#include <QPainter>

#include "qt/canvas_qt.h"
#include "qt/row_bands_qt.h"

DashboardView::DashboardView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DashboardView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (const QRect& part : event->region()) {
        for (int top = part.top(); top <= part.bottom(); top += kRowsPerBand) {
            const QRect band = part.intersected(QRect(part.left(), top, part.width(), kRowsPerBand));
            painter.drawImage(band, surface_, band);
        }
    }
}

void DashboardView::resizeEvent(QResizeEvent*) {
    surface_ = QImage(size(), QImage::Format_RGB32);
    surface_.fill(toQColor(kBackgroundColour));
    if (resized_) resized_();
}
