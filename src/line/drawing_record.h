// Drawing kept as data: the line's thread draws into a record, and the window's thread replays it on the
// window, call for call, as the program drew it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/canvas.h"

struct DrawingCall {
    enum class Kind : std::uint8_t {
        SelectBrush,
        RestoreBrush,
        SelectPen,
        RoundRect,
        Rectangle,
        MoveTo,
        LineTo,
        Polygon,
        SetBkColor,
        SetTextAlign,
        SetBkMode,
        TextOut,
    };
    Kind kind = Kind::MoveTo;
    // The call's numbers in the order Canvas takes them; a brush, pen or mode as its number.
    int args[6] = {};
    std::uint32_t value = 0;  // a colour, an alignment, or the token of a saved brush
    std::string text;
    std::vector<CanvasPoint> points;
};

using DrawingCalls = std::vector<DrawingCall>;

// A canvas that keeps every call. selectBrush hands out tokens that the replay maps to the brushes the
// window's canvas returns.
class DrawingRecorder final : public Canvas {
  public:
    // The calls kept since the last take.
    DrawingCalls take();
    bool empty() const { return calls_.empty(); }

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
    DrawingCalls calls_;
    std::uint32_t nextToken_ = 0;
};

// Makes every call of `calls` on `canvas`, in order.
void replayDrawing(const DrawingCalls& calls, Canvas& canvas);
