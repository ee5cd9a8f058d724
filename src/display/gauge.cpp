#include "display/gauge.h"

#include <cstdio>
#include <cstring>

#include "display/decimal_text.h"

namespace {

// `value` clamped to a scale; "not greater than" rather than "less than", so a NaN lands on minValue too.
float clampToScale(float value, int minValue, int maxValue) {
    if (!(value > float(minValue))) value = float(minValue);
    if (!(value < float(maxValue))) value = float(maxValue);
    return value;
}

// Copies a caption or unit text, cutting it to what its 16-character field holds.
void copyBounded(char (&field)[16], const char* text) {
    std::snprintf(field, sizeof field, "%s", text);
}

void drawText(Canvas& canvas, int x, int y, const char* text) {
    canvas.textOut(x, y, text, int(std::strlen(text)));
}

}  // namespace

Gauge::Gauge(const char* label, const char* units, int height, int left, int top, int minValue, int maxValue,
             int majorStep, int minorStep, int highAlarm, int highWarn, int lowWarn, int lowAlarm,
             int decimals)
    : value(float(minValue)),
      height(height),
      left(left),
      top(top),
      minValue(minValue),
      maxValue(maxValue),
      majorStep(majorStep),
      minorStep(minorStep),
      highAlarm(highAlarm),
      highWarn(highWarn),
      lowWarn(lowWarn),
      lowAlarm(lowAlarm),
      decimals(decimals) {
    copyBounded(this->label, label);
    copyBounded(this->units, units);
}

void Gauge::drawFull(Canvas& canvas, float newValue) {
    SavedBrush saved = canvas.selectBrush(Brush::Panel);
    canvas.roundRect(left + 1, top + 1, left + 99, top + height - 1, 30, 30);
    canvas.rectangle(left + 20, top + 25, left + 25, top + height - 24);
    canvas.restoreBrush(saved);

    takeValue(newValue);
    drawTicks(canvas);
    if (valueShown) drawPointerTriangle(canvas);

    canvas.setTextAlign(kAlignCenterBaseline);
    drawText(canvas, left + 50, top + 15, label);
    if (valueShown) drawValueText(canvas);
}

void Gauge::drawPointer(Canvas& canvas, float newValue) {
    SavedBrush saved = canvas.selectBrush(Brush::Panel);
    canvas.selectPen(Pen::Null);
    canvas.roundRect(left + 2, top + 10, left + 21, top + height - 10, 10, 10);
    canvas.roundRect(left + 10, top + height - 20, left + 90, top + height - 1, 10, 10);
    canvas.restoreBrush(saved);
    canvas.selectPen(Pen::Black);

    takeValue(newValue);
    if (!valueShown) return;
    drawPointerTriangle(canvas);

    canvas.setTextAlign(kAlignCenterBaseline);
    canvas.setBkMode(BackgroundMode::Transparent);
    drawValueText(canvas);
}

void Gauge::setScale(int minValue, int maxValue, int majorStep, int minorStep, int highAlarm, int highWarn,
                     int lowWarn, int lowAlarm) {
    this->minValue = minValue;
    this->maxValue = maxValue;
    this->majorStep = majorStep;
    this->minorStep = minorStep;
    this->highAlarm = highAlarm;
    this->highWarn = highWarn;
    this->lowWarn = lowWarn;
    this->lowAlarm = lowAlarm;
}

int percentOfScale(float value, int minValue, int maxValue) {
    return int((double(clampToScale(value, minValue, maxValue)) - minValue) * 100.0 / (maxValue - minValue));
}

int Gauge::percentOfRange() const {
    // `value` lies on the scale after every draw, but setScale leaves it until the next draw: taken on the
    // current scale, the percent is 0 to 100 at any time.
    return percentOfScale(value, minValue, maxValue);
}

void Gauge::takeValue(float newValue) {
    value = clampToScale(newValue, minValue, maxValue);
}

void Gauge::drawTicks(Canvas& canvas) const {
    const int range = maxValue - minValue;
    const int bottom = top + height - 25;
    const int length = height - 50;

    const int majorCount = range / majorStep;
    for (int i = 0; i <= majorCount; ++i) {
        const int y = bottom - length * i / majorCount;
        canvas.moveTo(left + 25, y);
        canvas.lineTo(left + 35, y);
        char tickLabel[12];
        std::snprintf(tickLabel, sizeof tickLabel, "%d", range * i / majorCount + minValue);
        canvas.setBkColor(kPanelColour);
        canvas.setTextAlign(kAlignLeftBaseline);
        drawText(canvas, left + 38, y + 5, tickLabel);
    }

    const int minorCount = range / minorStep;
    for (int j = 0; j <= minorCount; ++j) {
        const int y = bottom - length * j / minorCount;
        canvas.moveTo(left + 25, y);
        canvas.lineTo(left + 30, y);
    }
}

void Gauge::drawPointerTriangle(Canvas& canvas) const {
    const double offset = (double(value) - minValue) * (height - 50) / (maxValue - minValue);
    const int py = (top + height - 25) - int(offset);
    const CanvasPoint corners[3] = {{left + 9, py - 10}, {left + 19, py}, {left + 9, py + 10}};

    // The first threshold the value lies strictly above chooses the fill; on or below all of them, red.
    const struct {
        int threshold;
        Brush brush;
    } bands[] = {{highAlarm, Brush::Red},
                 {highWarn, Brush::Yellow},
                 {lowWarn, Brush::Green},
                 {lowAlarm, Brush::Yellow}};
    Brush fill = Brush::Red;
    for (const auto& band : bands) {
        if (double(value) > double(band.threshold)) {
            fill = band.brush;
            break;
        }
    }
    if (stale) fill = Brush::Grey;

    SavedBrush saved = canvas.selectBrush(fill);
    canvas.polygon(corners, 3);
    canvas.restoreBrush(saved);
}

void Gauge::drawValueText(Canvas& canvas) const {
    // The value as "%.*f" writes it in the C locale, then the units; cut at the field's end.
    char text[20];
    const std::size_t length = formatDecimal(text, sizeof text, double(value), decimals);
    std::snprintf(text + length, sizeof text - length, " %s", units);
    drawText(canvas, left + 50, top + height - 5, text);
}
