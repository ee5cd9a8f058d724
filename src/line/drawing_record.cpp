#include "line/drawing_record.h"

#include <map>
#include <utility>

namespace {

DrawingCall call(DrawingCall::Kind kind, std::initializer_list<int> args = {}) {
    DrawingCall made{};
    made.kind = kind;
    int at = 0;
    for (int arg : args) made.args[at++] = arg;
    return made;
}

}  // namespace

DrawingCalls DrawingRecorder::take() {
    return std::exchange(calls_, {});
}

SavedBrush DrawingRecorder::selectBrush(Brush brush) {
    DrawingCall made = call(DrawingCall::Kind::SelectBrush, {int(brush)});
    const std::uint32_t token = ++nextToken_;
    made.value = token;
    calls_.push_back(std::move(made));
    return token;
}

void DrawingRecorder::restoreBrush(SavedBrush saved) {
    DrawingCall made = call(DrawingCall::Kind::RestoreBrush);
    made.value = std::uint32_t(saved);
    calls_.push_back(std::move(made));
}

void DrawingRecorder::selectPen(Pen pen) {
    calls_.push_back(call(DrawingCall::Kind::SelectPen, {int(pen)}));
}

void DrawingRecorder::roundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    calls_.push_back(call(DrawingCall::Kind::RoundRect, {left, top, right, bottom, ellipseWidth, ellipseHeight}));
}

void DrawingRecorder::rectangle(int left, int top, int right, int bottom) {
    calls_.push_back(call(DrawingCall::Kind::Rectangle, {left, top, right, bottom}));
}

void DrawingRecorder::moveTo(int x, int y) {
    calls_.push_back(call(DrawingCall::Kind::MoveTo, {x, y}));
}

void DrawingRecorder::lineTo(int x, int y) {
    calls_.push_back(call(DrawingCall::Kind::LineTo, {x, y}));
}

void DrawingRecorder::polygon(const CanvasPoint* points, int count) {
    DrawingCall made = call(DrawingCall::Kind::Polygon);
    if (count > 0) made.points.assign(points, points + count);
    calls_.push_back(std::move(made));
}

void DrawingRecorder::setBkColor(std::uint32_t colour) {
    DrawingCall made = call(DrawingCall::Kind::SetBkColor);
    made.value = colour;
    calls_.push_back(std::move(made));
}

void DrawingRecorder::setTextAlign(unsigned align) {
    DrawingCall made = call(DrawingCall::Kind::SetTextAlign);
    made.value = align;
    calls_.push_back(std::move(made));
}

void DrawingRecorder::setBkMode(BackgroundMode mode) {
    calls_.push_back(call(DrawingCall::Kind::SetBkMode, {int(mode)}));
}

void DrawingRecorder::textOut(int x, int y, const char* text, int length) {
    DrawingCall made = call(DrawingCall::Kind::TextOut, {x, y});
    if (length > 0) made.text.assign(text, std::size_t(length));
    calls_.push_back(std::move(made));
}

void replayDrawing(const DrawingCalls& calls, Canvas& canvas) {
    using Kind = DrawingCall::Kind;
    // The window's saved brushes by the record's tokens.
    std::map<std::uint32_t, SavedBrush> saved;
    for (const DrawingCall& c : calls) {
        const int* a = c.args;
        switch (c.kind) {
            case Kind::SelectBrush:
                saved[c.value] = canvas.selectBrush(Brush(a[0]));
                break;
            case Kind::RestoreBrush:
                if (const auto found = saved.find(c.value); found != saved.end()) canvas.restoreBrush(found->second);
                break;
            case Kind::SelectPen:
                canvas.selectPen(Pen(a[0]));
                break;
            case Kind::RoundRect:
                canvas.roundRect(a[0], a[1], a[2], a[3], a[4], a[5]);
                break;
            case Kind::Rectangle:
                canvas.rectangle(a[0], a[1], a[2], a[3]);
                break;
            case Kind::MoveTo:
                canvas.moveTo(a[0], a[1]);
                break;
            case Kind::LineTo:
                canvas.lineTo(a[0], a[1]);
                break;
            case Kind::Polygon:
                canvas.polygon(c.points.data(), int(c.points.size()));
                break;
            case Kind::SetBkColor:
                canvas.setBkColor(c.value);
                break;
            case Kind::SetTextAlign:
                canvas.setTextAlign(c.value);
                break;
            case Kind::SetBkMode:
                canvas.setBkMode(BackgroundMode(a[0]));
                break;
            case Kind::TextOut:
                canvas.textOut(a[0], a[1], c.text.c_str(), int(c.text.size()));
                break;
        }
    }
}
