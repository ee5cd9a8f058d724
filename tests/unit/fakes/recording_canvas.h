// A canvas that records every call, with the brush, pen and text settings in force when it was made, so
// tests can check exact coordinates, fills and texts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <vector>

#include "display/canvas.h"

// The five brushes of Canvas plus the brush a fresh device context holds.
enum class HeldBrush : std::uint8_t { Red, Green, Yellow, Panel, StockBlack, Grey, Default };
// The two pens of Canvas plus the pen a fresh device context holds.
enum class HeldPen : std::uint8_t { Null, Black, Default };

enum class CanvasOp : std::uint8_t {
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

struct CanvasCall {
    CanvasOp op;
    // The call's integer arguments in order (coordinates, colour, alignment, mode, selected brush or pen).
    std::array<int, 6> args{};
    // Polygon corners; pointCount is the count passed, of which the first three are kept.
    std::array<CanvasPoint, 3> points{};
    int pointCount = 0;
    // TextOut: the length passed and the first characters of the text.
    int textLength = 0;
    char text[32] = {};

    // Settings in force when the call was made.
    HeldBrush brush;
    HeldPen pen;
    unsigned textAlign;
    BackgroundMode bkMode;
    std::uint32_t bkColor;

    std::string_view textView() const { return std::string_view(text, std::strlen(text)); }
};

class RecordingCanvas : public Canvas {
  public:
    std::vector<CanvasCall> calls;
    HeldBrush brush = HeldBrush::Default;
    HeldPen pen = HeldPen::Default;
    unsigned textAlign = 0;
    BackgroundMode bkMode = BackgroundMode::Opaque;
    std::uint32_t bkColor = rgbColour(255, 255, 255);

    SavedBrush selectBrush(Brush newBrush) override {
        record(CanvasOp::SelectBrush, {int(newBrush)});
        SavedBrush saved = kSavedBrushBase + SavedBrush(brush);
        brush = HeldBrush(newBrush);
        return saved;
    }
    void restoreBrush(SavedBrush saved) override {
        record(CanvasOp::RestoreBrush, {int(saved)});
        if (saved < kSavedBrushBase || saved > kSavedBrushBase + SavedBrush(HeldBrush::Default)) {
            ADD_FAILURE() << "restoreBrush with a value selectBrush never returned: " << saved;
            return;
        }
        brush = HeldBrush(saved - kSavedBrushBase);
    }
    void selectPen(Pen newPen) override {
        record(CanvasOp::SelectPen, {int(newPen)});
        pen = HeldPen(newPen);
    }
    void roundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) override {
        record(CanvasOp::RoundRect, {left, top, right, bottom, ellipseWidth, ellipseHeight});
    }
    void rectangle(int left, int top, int right, int bottom) override {
        record(CanvasOp::Rectangle, {left, top, right, bottom});
    }
    void moveTo(int x, int y) override { record(CanvasOp::MoveTo, {x, y}); }
    void lineTo(int x, int y) override { record(CanvasOp::LineTo, {x, y}); }
    void polygon(const CanvasPoint* corners, int count) override {
        CanvasCall& call = record(CanvasOp::Polygon, {count});
        call.pointCount = count;
        std::copy_n(corners, std::min<int>(count, int(call.points.size())), call.points.begin());
    }
    void setBkColor(std::uint32_t colour) override {
        record(CanvasOp::SetBkColor, {int(colour)});
        bkColor = colour;
    }
    void setTextAlign(unsigned align) override {
        record(CanvasOp::SetTextAlign, {int(align)});
        textAlign = align;
    }
    void setBkMode(BackgroundMode mode) override {
        record(CanvasOp::SetBkMode, {int(mode)});
        bkMode = mode;
    }
    void textOut(int x, int y, const char* text, int length) override {
        CanvasCall& call = record(CanvasOp::TextOut, {x, y, length});
        call.textLength = length;
        std::memcpy(call.text, text, std::size_t(std::clamp(length, 0, int(sizeof call.text) - 1)));
    }

    // The calls of one kind, in the order they were made.
    std::vector<CanvasCall> callsOf(CanvasOp op) const {
        std::vector<CanvasCall> found;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                     [op](const CanvasCall& call) { return call.op == op; });
        return found;
    }
    std::vector<CanvasCall> polygons() const { return callsOf(CanvasOp::Polygon); }
    std::vector<CanvasCall> texts() const { return callsOf(CanvasOp::TextOut); }
    // The texts drawn at (x, y), in order.
    std::vector<std::string_view> textsAt(int x, int y) const {
        std::vector<std::string_view> found;
        for (const CanvasCall& call : calls) {
            if (call.op == CanvasOp::TextOut && call.args[0] == x && call.args[1] == y) {
                found.push_back(call.textView());
            }
        }
        return found;
    }
    // The round rectangles drawn with exactly these arguments, in order.
    std::vector<CanvasCall> roundRectsAt(int left, int top, int right, int bottom) const {
        std::vector<CanvasCall> found;
        for (const CanvasCall& call : calls) {
            if (call.op == CanvasOp::RoundRect && call.args[0] == left && call.args[1] == top &&
                call.args[2] == right && call.args[3] == bottom) {
                found.push_back(call);
            }
        }
        return found;
    }

  private:
    // Saved brushes are offset so that a zero or made-up value is caught.
    static constexpr SavedBrush kSavedBrushBase = 0x100;

    CanvasCall& record(CanvasOp op, std::initializer_list<int> args) {
        CanvasCall& call = calls.emplace_back();
        call.op = op;
        std::copy_n(args.begin(), std::min(args.size(), call.args.size()), call.args.begin());
        call.brush = brush;
        call.pen = pen;
        call.textAlign = textAlign;
        call.bkMode = bkMode;
        call.bkColor = bkColor;
        return call;
    }
};
