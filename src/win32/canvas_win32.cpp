#include "win32/canvas_win32.h"

namespace {
constexpr int kMaxPolygonPoints = 8;  // the dashboard draws triangles only
}

SavedBrush Win32Canvas::selectBrush(Brush brush) {
    HGDIOBJ object = nullptr;
    switch (brush) {
        case Brush::Red:
            object = brushes_.red;
            break;
        case Brush::Green:
            object = brushes_.green;
            break;
        case Brush::Yellow:
            object = brushes_.yellow;
            break;
        case Brush::Panel:
            object = brushes_.panel;
            break;
        case Brush::StockBlack:
            object = GetStockObject(BLACK_BRUSH);
            break;
        case Brush::Grey:
            object = brushes_.grey;
            break;
    }
    return reinterpret_cast<SavedBrush>(SelectObject(dc_, object));
}

void Win32Canvas::restoreBrush(SavedBrush saved) {
    SelectObject(dc_, reinterpret_cast<HGDIOBJ>(saved));
}

void Win32Canvas::selectPen(Pen pen) {
    SelectObject(dc_, GetStockObject(pen == Pen::Null ? NULL_PEN : BLACK_PEN));
}

void Win32Canvas::roundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    RoundRect(dc_, left, top, right, bottom, ellipseWidth, ellipseHeight);
}

void Win32Canvas::rectangle(int left, int top, int right, int bottom) {
    Rectangle(dc_, left, top, right, bottom);
}

void Win32Canvas::moveTo(int x, int y) {
    MoveToEx(dc_, x, y, nullptr);
}

void Win32Canvas::lineTo(int x, int y) {
    LineTo(dc_, x, y);
}

void Win32Canvas::polygon(const CanvasPoint* points, int count) {
    POINT corners[kMaxPolygonPoints];
    const int n = count < kMaxPolygonPoints ? count : kMaxPolygonPoints;
    for (int i = 0; i < n; ++i) corners[i] = POINT{points[i].x, points[i].y};
    Polygon(dc_, corners, n);
}

void Win32Canvas::setBkColor(std::uint32_t colour) {
    SetBkColor(dc_, colour);
}

void Win32Canvas::setTextAlign(unsigned align) {
    SetTextAlign(dc_, align);
}

void Win32Canvas::setBkMode(BackgroundMode mode) {
    SetBkMode(dc_, int(mode));
}

void Win32Canvas::textOut(int x, int y, const char* text, int length) {
    TextOutA(dc_, x, y, text, length);
}
