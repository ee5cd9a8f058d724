// Drawing surface that the gauges and the dashboard paint through. Shaped after the few GDI calls the
// dashboard needs, so the Win32 implementation is one forward per call, the Qt one keeps the same drawing
// state over a QPainter, and unit tests can record every call.
#pragma once

#include <cstdint>

// A colour as GDI's COLORREF packs it: 0x00BBGGRR.
constexpr std::uint32_t rgbColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}

constexpr std::uint32_t kPanelColour = rgbColour(255, 128, 255);

// The brushes of the program: the solid brushes made at window creation and the stock black brush. Grey
// draws a pointer or lamp whose value no fresh answer backs (workshop mode).
enum class Brush : std::uint8_t { Red, Green, Yellow, Panel, StockBlack, Grey };

// The colour each brush fills with; every shell makes its brushes from these.
constexpr std::uint32_t brushColour(Brush brush) {
    switch (brush) {
        case Brush::Red:
            return rgbColour(255, 0, 0);
        case Brush::Green:
            return rgbColour(0, 255, 0);
        case Brush::Yellow:
            return rgbColour(255, 255, 0);
        case Brush::Panel:
            return kPanelColour;
        case Brush::Grey:
            return rgbColour(150, 150, 150);
        case Brush::StockBlack:
            break;
    }
    return rgbColour(0, 0, 0);
}

// Where nothing is drawn the window shows this colour (the window class's background brush).
constexpr std::uint32_t kBackgroundColour = rgbColour(0, 0, 0);

// The stock pens the dashboard selects.
enum class Pen : std::uint8_t { Null, Black };

// Text alignment values as SetTextAlign takes them.
constexpr unsigned kAlignLeftBaseline = 24;    // TA_LEFT | TA_BASELINE
constexpr unsigned kAlignCenterBaseline = 30;  // TA_CENTER | TA_BASELINE

// Background modes as SetBkMode takes them.
enum class BackgroundMode : int { Transparent = 1, Opaque = 2 };

struct CanvasPoint {
    int x;
    int y;
};

// What selectBrush replaced, to be handed back to restoreBrush. Opaque to callers.
using SavedBrush = std::uintptr_t;

class Canvas {
  public:
    virtual ~Canvas() = default;

    // Selects the brush and returns the one it replaced.
    virtual SavedBrush selectBrush(Brush brush) = 0;
    // Selects a brush that an earlier selectBrush returned.
    virtual void restoreBrush(SavedBrush saved) = 0;
    // Selects a stock pen; the pen it replaces is not kept.
    virtual void selectPen(Pen pen) = 0;

    virtual void roundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) = 0;
    virtual void rectangle(int left, int top, int right, int bottom) = 0;
    virtual void moveTo(int x, int y) = 0;
    virtual void lineTo(int x, int y) = 0;
    virtual void polygon(const CanvasPoint* points, int count) = 0;

    virtual void setBkColor(std::uint32_t colour) = 0;
    virtual void setTextAlign(unsigned align) = 0;
    virtual void setBkMode(BackgroundMode mode) = 0;
    // Draws `length` characters of `text` at (x, y) under the current alignment.
    virtual void textOut(int x, int y, const char* text, int length) = 0;
};
