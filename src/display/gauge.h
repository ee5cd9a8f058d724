// A vertical bar gauge: rounded frame, scale bar with labelled major and unlabelled minor ticks, a
// triangular pointer coloured by the band its value lies in, a caption and the value with its unit.
#pragma once

#include "display/canvas.h"

// `value` as a whole percent of a scale from minValue to maxValue, clamped to it first and truncated
// toward zero: always 0 to 100. A gauge's percentOfRange, for a value no gauge has drawn.
int percentOfScale(float value, int minValue, int maxValue);

class Gauge {
  public:
    Gauge(const char* label, const char* units, int height, int left, int top, int minValue, int maxValue,
          int majorStep, int minorStep, int highAlarm, int highWarn, int lowWarn, int lowAlarm, int decimals);

    // Paints the whole gauge showing `newValue` (clamped to the scale).
    void drawFull(Canvas& canvas, float newValue);
    // Erases and repaints only the pointer column and the value text.
    void drawPointer(Canvas& canvas, float newValue);
    // Re-ranges the gauge; draws nothing and leaves `value` until the next draw clamps it.
    void setScale(int minValue, int maxValue, int majorStep, int minorStep, int highAlarm, int highWarn,
                  int lowWarn, int lowAlarm);
    // Whether the draws show the value: off, a gauge that nothing feeds is drawn with neither pointer nor
    // value text. On at construction.
    void showValue(bool shown) { valueShown = shown; }
    // A stale value (no fresh answer behind it) has its pointer drawn grey, whatever its band.
    void setStale(bool isStale) { stale = isStale; }
    bool showsValue() const { return valueShown; }
    // The value last drawn as a whole percent of the scale, truncated toward zero: always 0 to 100, also
    // between setScale and the next draw.
    int percentOfRange() const;

    const char* labelText() const { return label; }
    const char* unitsText() const { return units; }
    float shownValue() const { return value; }
    int scaleMin() const { return minValue; }
    int scaleMax() const { return maxValue; }
    int scaleMajorStep() const { return majorStep; }
    int scaleMinorStep() const { return minorStep; }
    int alarmHigh() const { return highAlarm; }
    int warnHigh() const { return highWarn; }
    int warnLow() const { return lowWarn; }
    int alarmLow() const { return lowAlarm; }

  private:
    // A value clamped to the current scale.
    // Clamps a new value to the scale and stores it in `value`.
    void takeValue(float newValue);
    void drawTicks(Canvas& canvas) const;
    void drawPointerTriangle(Canvas& canvas) const;
    void drawValueText(Canvas& canvas) const;

    char label[16];
    char units[16];
    float value;
    int height;
    int left;
    int top;
    int minValue;
    int maxValue;
    int majorStep;
    int minorStep;
    int highAlarm;
    int highWarn;
    int lowWarn;
    int lowAlarm;
    int decimals;
    bool valueShown = true;
    bool stale = false;
};
