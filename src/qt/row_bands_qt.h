// Qt's raster engine hands a fill of about a hundred rows or more to its thread pool and waits for it. For
// the dashboard's small shapes that hand-off between threads costs more than the fill itself, so tall shapes
// and copies are made in bands of fewer rows, each on the painting thread. The pixels are the same.
#pragma once

#include <QPainter>
#include <QRect>

// Rows per band: below the raster engine's threshold for a parallel fill (96 spans).
inline constexpr int kRowsPerBand = 64;

// Runs `draw` once for each band of `area`'s rows, clipped to that band; once, unclipped, when `area` is low
// enough.
template <typename Draw>
void inRowBands(QPainter& painter, const QRect& area, Draw draw) {
    if (area.height() <= kRowsPerBand) {
        draw();
        return;
    }
    const bool wasClipping = painter.hasClipping();
    const QRegion clip = painter.clipRegion();
    for (int top = area.top(); top <= area.bottom(); top += kRowsPerBand) {
        const QRect band(area.left(), top, area.width(), kRowsPerBand);
        painter.setClipRect(wasClipping ? clip.boundingRect().intersected(band) : band);
        draw();
    }
    painter.setClipRegion(clip);
    painter.setClipping(wasClipping);
}
