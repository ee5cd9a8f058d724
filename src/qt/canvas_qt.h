// The canvas over a QPainter, with the drawing state a Windows device context has: each canvas keeps its own
// brush, pen, text alignment and background, so two canvases can share one painter as two device contexts
// share one window. Shapes follow the GDI conventions (the right and bottom edges are left out, a line leaves
// out its end point, a shape drawn without a pen is one pixel smaller), so the dashboard comes out with the
// same geometry as on Windows.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include "display/canvas.h"

QColor toQColor(std::uint32_t colour);

// The dashboard's texts: a plain sans face of about the height of Windows' system font.
QFont dashboardFont();

class QtCanvas : public Canvas {
  public:
    // Draws with `painter`, which must stay active while the canvas is used. Starts in a device context's
    // default state: white brush, black pen, opaque white text background, left and top text alignment.
    explicit QtCanvas(QPainter& painter) : painter_(painter) {}

    // The area drawn since the last take, shape by shape, and forgets it.
    QRegion takeDrawnArea();

    SavedBrush selectBrush(Brush brush) override;
    void restoreBrush(SavedBrush saved) override;
    void selectPen(Pen pen) override;
    void roundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) override;
    void rectangle(int left, int top, int right, int bottom) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void polygon(const CanvasPoint* points, int count) override;
    void setBkColor(std::uint32_t colour) override;
    void setTextAlign(unsigned align) override;
    void setBkMode(BackgroundMode mode) override;
    void textOut(int x, int y, const char* text, int length) override;

  private:
    // Puts this canvas's brush and pen into the shared painter before a shape.
    void prepareShape();
    void noteDrawn(const QRect& area);

    QPainter& painter_;
    // The selected brush: 0 for a device context's default white brush, else 1 + the Brush.
    SavedBrush brush_ = 0;
    Pen pen_ = Pen::Black;
    QColor textBackground_ = Qt::white;
    BackgroundMode backgroundMode_ = BackgroundMode::Opaque;
    unsigned textAlign_ = 0;
    QPoint position_;
    QRegion drawn_;
};
