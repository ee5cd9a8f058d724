#include "viewer/shapes_gdi_win32.h"

namespace {

COLORREF colourOf(Rgb colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

RECT rectOf(const PixelBox& box) {
    return {box.left, box.top, box.right, box.bottom};
}

UINT textAlignOf(TextAlign align) {
    switch (align) {
        case TextAlign::Right:
            return TA_RIGHT | TA_TOP | TA_NOUPDATECP;
        case TextAlign::Centre:
            return TA_CENTER | TA_TOP | TA_NOUPDATECP;
        case TextAlign::Left:
            break;
    }
    return TA_LEFT | TA_TOP | TA_NOUPDATECP;
}

void drawLine(HDC dc, const Shape& shape, int style) {
    HPEN pen = CreatePen(style, shape.penWidth, colourOf(shape.colour));
    HGDIOBJ previous = SelectObject(dc, pen);
    const int saved = SaveDC(dc);
    if (shape.box.right > shape.box.left)
        IntersectClipRect(dc, shape.box.left, shape.box.top, shape.box.right, shape.box.bottom);
    static_assert(sizeof(PixelPoint) == sizeof(POINT));
    Polyline(dc, reinterpret_cast<const POINT*>(shape.points.data()), int(shape.points.size()));
    RestoreDC(dc, saved);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void drawShape(HDC dc, const Shape& shape) {
    RECT rect = rectOf(shape.box);
    switch (shape.kind) {
        case Shape::Kind::Fill:
            SetDCBrushColor(dc, colourOf(shape.colour));
            FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
            break;
        case Shape::Kind::Frame:
            SetDCBrushColor(dc, colourOf(shape.colour));
            FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
            break;
        case Shape::Kind::Line:
            drawLine(dc, shape, PS_SOLID);
            break;
        case Shape::Kind::DashedLine:
            drawLine(dc, shape, PS_DASH);
            break;
        case Shape::Kind::Text:
            SetTextColor(dc, colourOf(shape.colour));
            SetTextAlign(dc, textAlignOf(shape.align));
            TextOutA(dc, shape.points[0].x, shape.points[0].y, shape.text.data(), int(shape.text.size()));
            break;
        case Shape::Kind::Paragraph:
            SetTextColor(dc, colourOf(shape.colour));
            SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
            // Broken into lines by the portable rules, drawn as they are.
            DrawTextA(dc, shape.text.data(), int(shape.text.size()), &rect, DT_LEFT | DT_TOP | DT_NOPREFIX);
            break;
    }
}

}  // namespace

HFONT createViewerFont() {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return CreateFontIndirectA(&metrics.lfMessageFont);
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int lineHeightOf(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return metrics.tmHeight > 0 ? int(metrics.tmHeight) : 1;
}

GdiTextWidth::GdiTextWidth(HFONT font)
    : dc_(CreateCompatibleDC(nullptr)), previous_(SelectObject(dc_, font)) {}

GdiTextWidth::~GdiTextWidth() {
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
}

int GdiTextWidth::operator()(std::string_view text) const {
    SIZE size{};
    GetTextExtentPoint32A(dc_, text.data(), int(text.size()), &size);
    return int(size.cx);
}

void drawShapes(HDC dc, HFONT font, const std::vector<Shape>& shapes) {
    HGDIOBJ previousFont = SelectObject(dc, font);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    for (const Shape& shape : shapes) drawShape(dc, shape);
    SetBkMode(dc, previousMode);
    SelectObject(dc, previousFont);
}
