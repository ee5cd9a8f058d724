// The canvas over one Windows device context.
#pragma once

#include <windows.h>

#include "display/canvas.h"

// The program's four solid brushes, made once at window creation and kept for the whole run.
struct BrushSet {
    HBRUSH red = nullptr;
    HBRUSH green = nullptr;
    HBRUSH yellow = nullptr;
    HBRUSH panel = nullptr;
    HBRUSH grey = nullptr;
};

class Win32Canvas : public Canvas {
  public:
    Win32Canvas(HDC dc, const BrushSet& brushes) : dc_(dc), brushes_(brushes) {}

    HDC dc() const { return dc_; }
    void attach(HDC dc) { dc_ = dc; }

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
    HDC dc_;
    const BrushSet& brushes_;
};
