#include "display/gauge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "comma_locale.h"
#include "display/dashboard.h"
#include "fakes/recording_canvas.h"

namespace {

struct Scale {
    int minValue, maxValue, majorStep, minorStep, highAlarm, highWarn, lowWarn, lowAlarm;
};
// The two ranges the Engine commands give "Pressure".
constexpr Scale kPressureTurbo{0, 2500, 500, 100, 1500, 1200, 0, 0};
constexpr Scale kPressureNa{0, 1250, 250, 50, 1500, 1200, 0, 0};

void rescale(Gauge& gauge, const Scale& s) {
    gauge.setScale(s.minValue, s.maxValue, s.majorStep, s.minorStep, s.highAlarm, s.highWarn, s.lowWarn,
                   s.lowAlarm);
}

struct Placement {
    int left, top, height;
};
Placement placementOf(GaugeIndex index) {
    switch (index) {
        case RevsGauge:
            return {10, 30, 400};
        case AirGauge:
            return {110, 30, 200};
        case WaterGauge:
            return {510, 30, 400};
        case InjectorGauge:
            return {110, 230, 200};
        case InjTimingGauge:
            return {210, 230, 200};
        case AdvanceGauge:
            return {310, 230, 200};
        case PressureGauge:
            return {210, 30, 200};
        case ThrottleGauge:
            return {310, 30, 200};
        case VoltsGauge:
            return {410, 30, 200};
        default:
            return {410, 230, 200};
    }
}

// Ticks are MoveTo(left+25, y) then LineTo(left+25+length, y); returns the y of each tick of that length.
std::vector<int> tickYs(const RecordingCanvas& canvas, int left, int length) {
    std::vector<int> ys;
    for (std::size_t i = 0; i + 1 < canvas.calls.size(); ++i) {
        const CanvasCall& from = canvas.calls[i];
        const CanvasCall& to = canvas.calls[i + 1];
        if (from.op == CanvasOp::MoveTo && to.op == CanvasOp::LineTo && from.args[0] == left + 25 &&
            to.args[0] == left + 25 + length && from.args[1] == to.args[1]) {
            ys.push_back(from.args[1]);
        }
    }
    return ys;
}

std::vector<std::string> tickLabels(const RecordingCanvas& canvas, int left, const std::vector<int>& ys) {
    std::vector<std::string> labels;
    for (int y : ys) {
        for (std::string_view text : canvas.textsAt(left + 38, y + 5)) labels.emplace_back(text);
    }
    return labels;
}

std::vector<CanvasOp> opsOf(const RecordingCanvas& canvas) {
    std::vector<CanvasOp> ops;
    for (const CanvasCall& call : canvas.calls) ops.push_back(call.op);
    return ops;
}

TEST(GaugeScale, MajorTicksAndLabelsSpreadOverTheScale) {
    struct Case {
        const char* name;
        GaugeIndex gauge;
        const Scale* rescaleTo;
        std::vector<int> ys;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"Revs",
         RevsGauge,
         nullptr,
         {405, 362, 318, 274, 230, 187, 143, 99, 55},
         {"0", "1000", "2000", "3000", "4000", "5000", "6000", "7000", "8000"}},
        {"Air",
         AirGauge,
         nullptr,
         {205, 180, 155, 130, 105, 80, 55},
         {"-55", "-25", "5", "35", "65", "95", "125"}},
        {"Pressure as built",
         PressureGauge,
         nullptr,
         {205, 175, 145, 115, 85, 55},
         {"0", "250", "500", "750", "1000", "1250"}},
        {"Pressure 16V Turbo",
         PressureGauge,
         &kPressureTurbo,
         {205, 175, 145, 115, 85, 55},
         {"0", "500", "1000", "1500", "2000", "2500"}},
        {"Pressure 16V NA",
         PressureGauge,
         &kPressureNa,
         {205, 175, 145, 115, 85, 55},
         {"0", "250", "500", "750", "1000", "1250"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gauges gauges = makeDashboardGauges();
        if (c.rescaleTo) rescale(gauges[c.gauge], *c.rescaleTo);
        RecordingCanvas canvas;
        gauges[c.gauge].drawFull(canvas, 0.0f);
        const int left = placementOf(c.gauge).left;
        const std::vector<int> ys = tickYs(canvas, left, 10);
        EXPECT_EQ(ys, c.ys);
        EXPECT_EQ(tickLabels(canvas, left, ys), c.labels);
    }
}

TEST(GaugeScale, MinorTicksTruncateAndFollowTheMajorTicks) {
    Gauges gauges = makeDashboardGauges();
    RecordingCanvas canvas;
    gauges[AirGauge].drawFull(canvas, 0.0f);

    const std::vector<int> minor = tickYs(canvas, 110, 5);
    ASSERT_EQ(minor.size(), 37u);  // (125 - -55) / 5 = 36 steps
    EXPECT_EQ(std::vector<int>(minor.begin(), minor.begin() + 4), (std::vector<int>{205, 201, 197, 193}));
    EXPECT_EQ(minor.back(), 55);

    // All minor ticks come after the last major one, so they overdraw its first five pixels.
    const auto lines = canvas.callsOf(CanvasOp::LineTo);
    const auto firstMinor =
        std::find_if(lines.begin(), lines.end(), [](auto& c) { return c.args[0] == 140; });
    EXPECT_TRUE(std::none_of(firstMinor, lines.end(), [](auto& c) { return c.args[0] == 145; }));
}

struct PointerCase {
    GaugeIndex gauge;
    const Scale* rescaleTo;
    float value;
    int tipY;
    HeldBrush fill;
    const char* text;
    int percent;
};

// Figures worked out from the scale formula and the gauges' own thresholds.
const PointerCase kPointerCases[] = {
    {RevsGauge, nullptr, 850.0f, 368, HeldBrush::Red, "850 rpm", 10},
    {RevsGauge, nullptr, 6200.0f, 134, HeldBrush::Yellow, "6200 rpm", 77},
    {RevsGauge, nullptr, 7000.0f, 99, HeldBrush::Red, "7000 rpm", 87},
    {RevsGauge, nullptr, 9000.0f, 55, HeldBrush::Red, "8000 rpm", 100},
    {InjTimingGauge, nullptr, -100.0f, 405, HeldBrush::Red, "0 deg", 0},
    {AirGauge, nullptr, -57.0f, 205, HeldBrush::Green, "-55 C", 0},
    {VoltsGauge, nullptr, 12.0f, 85, HeldBrush::Red, "12.00 V", 80},
    {VoltsGauge, nullptr, 12.5f, 80, HeldBrush::Yellow, "12.50 V", 83},
    {VoltsGauge, nullptr, 13.8f, 67, HeldBrush::Green, "13.80 V", 92},
    {VoltsGauge, nullptr, 14.2f, 64, HeldBrush::Yellow, "14.20 V", 94},
    {WaterGauge, nullptr, 105.0f, 94, HeldBrush::Yellow, "105 C", 88},
    {WaterGauge, nullptr, 105.7f, 93, HeldBrush::Red, "106 C", 89},
    {InjectorGauge, nullptr, 2.5f, 400, HeldBrush::Green, "2.500 mS", 3},
    {ThrottleGauge, nullptr, 0.0f, 205, HeldBrush::Red, "0.0 deg", 0},
    {PressureGauge, &kPressureTurbo, 1300.0f, 127, HeldBrush::Yellow, "1300 mb", 52},
    {PressureGauge, &kPressureTurbo, 1800.0f, 97, HeldBrush::Red, "1800 mb", 72},
    {PressureGauge, &kPressureNa, 2000.0f, 55, HeldBrush::Yellow, "1250 mb", 100},
};

// Both drawing paths clamp, place and colour the pointer and word the value text the same way.
class GaugePointer : public ::testing::TestWithParam<bool> {
  protected:
    void draw(Gauge& gauge, RecordingCanvas& canvas, float value) {
        if (GetParam()) {
            gauge.drawFull(canvas, value);
        } else {
            gauge.drawPointer(canvas, value);
        }
    }
};

TEST_P(GaugePointer, PositionColourTextAndPercent) {
    for (const PointerCase& c : kPointerCases) {
        SCOPED_TRACE(testing::Message() << "gauge " << c.gauge << " value " << c.value);
        Gauges gauges = makeDashboardGauges();
        if (c.rescaleTo) rescale(gauges[c.gauge], *c.rescaleTo);
        RecordingCanvas canvas;
        draw(gauges[c.gauge], canvas, c.value);

        const Placement at = placementOf(c.gauge);
        const auto polygons = canvas.polygons();
        ASSERT_EQ(polygons.size(), 1u);
        const CanvasCall& pointer = polygons[0];
        ASSERT_EQ(pointer.pointCount, 3);
        EXPECT_EQ(pointer.points[0].x, at.left + 9);
        EXPECT_EQ(pointer.points[0].y, c.tipY - 10);
        EXPECT_EQ(pointer.points[1].x, at.left + 19);
        EXPECT_EQ(pointer.points[1].y, c.tipY);
        EXPECT_EQ(pointer.points[2].x, at.left + 9);
        EXPECT_EQ(pointer.points[2].y, c.tipY + 10);
        EXPECT_EQ(pointer.brush, c.fill);
        EXPECT_EQ(canvas.brush, HeldBrush::Default);

        EXPECT_EQ(canvas.textsAt(at.left + 50, at.top + at.height - 5),
                  std::vector<std::string_view>{c.text});
        EXPECT_EQ(gauges[c.gauge].percentOfRange(), c.percent);
    }
}

TEST_P(GaugePointer, BandsTakeTheLowerColourOnAThreshold) {
    struct Case {
        GaugeIndex gauge;
        const Scale* rescaleTo;
        float value;
        HeldBrush fill;
    };
    const Case cases[] = {
        // Equal low thresholds leave no low yellow band: 0 is red, anything above it green.
        {ThrottleGauge, nullptr, 0.0f, HeldBrush::Red},
        {ThrottleGauge, nullptr, 0.1f, HeldBrush::Green},
        {ThrottleGauge, nullptr, 90.0f, HeldBrush::Green},
        {InjectorGauge, nullptr, 0.0f, HeldBrush::Red},
        {InjectorGauge, nullptr, 0.001f, HeldBrush::Green},
        {InjTimingGauge, nullptr, 0.0f, HeldBrush::Red},
        {InjTimingGauge, nullptr, 720.0f, HeldBrush::Green},
        {AdvanceGauge, nullptr, 0.0f, HeldBrush::Red},
        {AdvanceGauge, nullptr, 1.0f, HeldBrush::Green},
        {VaeGauge, nullptr, 0.0f, HeldBrush::Red},
        {VaeGauge, nullptr, 100.0f, HeldBrush::Green},
        // "Pressure" as built: red straight above 1200, no yellow band.
        {PressureGauge, nullptr, 0.0f, HeldBrush::Red},
        {PressureGauge, nullptr, 1200.0f, HeldBrush::Green},
        {PressureGauge, nullptr, 1201.0f, HeldBrush::Red},
        {PressureGauge, &kPressureTurbo, 1500.0f, HeldBrush::Yellow},
        {PressureGauge, &kPressureTurbo, 1501.0f, HeldBrush::Red},
        {PressureGauge, &kPressureNa, 1250.0f, HeldBrush::Yellow},
        {RevsGauge, nullptr, 1000.0f, HeldBrush::Red},
        {RevsGauge, nullptr, 1001.0f, HeldBrush::Yellow},
        {RevsGauge, nullptr, 1500.0f, HeldBrush::Yellow},
        {RevsGauge, nullptr, 1501.0f, HeldBrush::Green},
        {RevsGauge, nullptr, 6000.0f, HeldBrush::Green},
        {RevsGauge, nullptr, 6500.0f, HeldBrush::Yellow},
        {VoltsGauge, nullptr, 13.0f, HeldBrush::Yellow},
        {VoltsGauge, nullptr, 14.0f, HeldBrush::Green},
        {VoltsGauge, nullptr, 15.0f, HeldBrush::Yellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gauge " << c.gauge << " value " << c.value);
        Gauges gauges = makeDashboardGauges();
        if (c.rescaleTo) rescale(gauges[c.gauge], *c.rescaleTo);
        RecordingCanvas canvas;
        draw(gauges[c.gauge], canvas, c.value);
        const auto polygons = canvas.polygons();
        ASSERT_EQ(polygons.size(), 1u);
        EXPECT_EQ(polygons[0].brush, c.fill);
    }
}

TEST_P(GaugePointer, NotANumberIsDrawnAtTheBottomOfTheScale) {
    Gauges gauges = makeDashboardGauges();
    RecordingCanvas canvas;
    draw(gauges[AirGauge], canvas, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(gauges[AirGauge].shownValue(), -55.0f);
    EXPECT_EQ(canvas.polygons().at(0).points[1].y, 205);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, GaugePointer, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "DrawFull" : "DrawPointer"; });

TEST(GaugeDrawPointer, ErasesOnlyThePointerColumnAndValueAreaWithTheNullPen) {
    for (GaugeIndex index : {RevsGauge, VaeGauge}) {
        SCOPED_TRACE(index);
        Gauges gauges = makeDashboardGauges();
        RecordingCanvas canvas;
        gauges[index].drawPointer(canvas, 50.0f);

        const std::vector<CanvasOp> expected = {
            CanvasOp::SelectBrush,  CanvasOp::SelectPen,    CanvasOp::RoundRect,   CanvasOp::RoundRect,
            CanvasOp::RestoreBrush, CanvasOp::SelectPen,    CanvasOp::SelectBrush, CanvasOp::Polygon,
            CanvasOp::RestoreBrush, CanvasOp::SetTextAlign, CanvasOp::SetBkMode,   CanvasOp::TextOut,
        };
        ASSERT_EQ(opsOf(canvas), expected);

        const Placement at = placementOf(index);
        const int bottom = at.top + at.height;
        const std::array<int, 6> column = {at.left + 2, at.top + 10, at.left + 21, bottom - 10, 10, 10};
        const std::array<int, 6> valueArea = {at.left + 10, bottom - 20, at.left + 90, bottom - 1, 10, 10};
        for (const auto& [call, args] :
             {std::pair{canvas.calls[2], column}, std::pair{canvas.calls[3], valueArea}}) {
            EXPECT_EQ(call.args, args);
            EXPECT_EQ(call.brush, HeldBrush::Panel);
            EXPECT_EQ(call.pen, HeldPen::Null);
        }
        EXPECT_EQ(canvas.calls[7].pen, HeldPen::Black);
        EXPECT_EQ(canvas.calls[9].args[0], int(kAlignCenterBaseline));
        EXPECT_EQ(canvas.calls[10].args[0], int(BackgroundMode::Transparent));
        EXPECT_EQ(canvas.brush, HeldBrush::Default);
        EXPECT_EQ(canvas.pen, HeldPen::Black);
    }
}

TEST(GaugeDrawFull, FrameScaleBarThenTicksPointerCaptionAndValue) {
    Gauges gauges = makeDashboardGauges();
    RecordingCanvas canvas;
    gauges[VoltsGauge].drawFull(canvas, 13.8f);
    const auto& calls = canvas.calls;

    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[0].op, CanvasOp::SelectBrush);
    EXPECT_EQ(calls[1].op, CanvasOp::RoundRect);
    EXPECT_EQ(calls[1].args, (std::array<int, 6>{411, 31, 509, 229, 30, 30}));
    EXPECT_EQ(calls[1].brush, HeldBrush::Panel);
    EXPECT_EQ(calls[2].op, CanvasOp::Rectangle);
    EXPECT_EQ(calls[2].args, (std::array<int, 6>{430, 55, 435, 206, 0, 0}));
    EXPECT_EQ(calls[2].brush, HeldBrush::Panel);
    EXPECT_EQ(calls[3].op, CanvasOp::RestoreBrush);
    EXPECT_EQ(calls[4].brush, HeldBrush::Default);

    // The caption and the value text close the draw, centred, on the panel-coloured text background.
    const CanvasCall& caption = calls[calls.size() - 2];
    const CanvasCall& valueText = calls.back();
    ASSERT_EQ(caption.op, CanvasOp::TextOut);
    EXPECT_EQ(caption.textView(), "Volts");
    EXPECT_EQ((std::pair{caption.args[0], caption.args[1]}), (std::pair{460, 45}));
    EXPECT_EQ(valueText.textView(), "13.80 V");
    EXPECT_EQ((std::pair{valueText.args[0], valueText.args[1]}), (std::pair{460, 225}));
    for (const CanvasCall& text : canvas.texts()) {
        EXPECT_EQ(text.bkColor, kPanelColour);
        EXPECT_EQ(text.bkMode, BackgroundMode::Opaque);
    }
    EXPECT_EQ(caption.textAlign, kAlignCenterBaseline);
    EXPECT_EQ(valueText.textAlign, kAlignCenterBaseline);
    EXPECT_EQ(canvas.texts().front().textAlign, kAlignLeftBaseline);

    // Ticks come before the pointer; the draw leaves the brush as it found it and never changes the mode.
    const auto pointerAt =
        std::find_if(calls.begin(), calls.end(), [](auto& c) { return c.op == CanvasOp::Polygon; });
    EXPECT_TRUE(std::none_of(pointerAt, calls.end(), [](auto& c) { return c.op == CanvasOp::LineTo; }));
    EXPECT_TRUE(
        std::none_of(calls.begin(), calls.end(), [](auto& c) { return c.op == CanvasOp::SetBkMode; }));
    EXPECT_EQ(canvas.brush, HeldBrush::Default);
}

// A gauge nothing feeds: both paths draw no pointer and no value text, the erase of the pointer path and
// the frame, scale and caption of the full paint as ever; shown again, the value is back.
TEST(GaugeWithoutValue, NeitherPathDrawsAPointerOrAValueText) {
    Gauges gauges = makeDashboardGauges();
    Gauge& gauge = gauges[PressureGauge];
    gauge.showValue(false);

    RecordingCanvas pointerPath;
    gauge.drawPointer(pointerPath, 900.0f);
    const std::vector<CanvasOp> erased = {CanvasOp::SelectBrush, CanvasOp::SelectPen,    CanvasOp::RoundRect,
                                          CanvasOp::RoundRect,   CanvasOp::RestoreBrush, CanvasOp::SelectPen};
    EXPECT_EQ(opsOf(pointerPath), erased);
    EXPECT_EQ(pointerPath.pen, HeldPen::Black);

    RecordingCanvas full;
    gauge.drawFull(full, 900.0f);
    EXPECT_TRUE(std::none_of(full.calls.begin(), full.calls.end(),
                             [](const CanvasCall& c) { return c.op == CanvasOp::Polygon; }));
    ASSERT_FALSE(full.texts().empty());
    EXPECT_EQ(full.texts().back().textView(), "Pressure") << "the caption is the last text";
    EXPECT_EQ(full.brush, HeldBrush::Default);

    gauge.showValue(true);
    RecordingCanvas shownAgain;
    gauge.drawPointer(shownAgain, 900.0f);
    EXPECT_EQ(shownAgain.texts().back().textView(), "900 mb");
}

TEST(GaugeText, OverlongCaptionUnitsAndValueTextAreCut) {
    Gauge gauge("A caption far longer than fifteen", "units beyond fifteen", 200, 0, 0, 0, 100, 10, 5, 100,
                100, 0, 0, 6);
    EXPECT_STREQ(gauge.labelText(), "A caption far l");

    RecordingCanvas canvas;
    gauge.drawFull(canvas, 500.0f);
    EXPECT_EQ(canvas.textsAt(50, 15), std::vector<std::string_view>{"A caption far l"});
    // "100.000000 units beyond fi" needs 26 characters; the 20-character buffer keeps 19.
    const CanvasCall& valueText = canvas.calls.back();
    EXPECT_EQ(valueText.textLength, 19);
    EXPECT_EQ(valueText.textView(), "100.000000 units be");
}

// On a desktop whose locale writes a decimal comma, the value texts keep their point, as on Windows.
TEST(GaugeText, ValueTextsKeepTheirDecimalPointInACommaLocale) {
    CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << CommaLocale::missing();
    const struct {
        GaugeIndex gauge;
        float value;
        const char* text;
    } cases[] = {{VoltsGauge, 14.0672f, "14.07 V"},
                 {InjectorGauge, 2.5f, "2.500 mS"},
                 {ThrottleGauge, 30.7f, "30.7 deg"}};
    for (const auto& c : cases) {
        Gauges gauges = makeDashboardGauges();
        RecordingCanvas canvas;
        gauges[c.gauge].drawPointer(canvas, c.value);
        const Placement at = placementOf(c.gauge);
        EXPECT_EQ(canvas.textsAt(at.left + 50, at.top + at.height - 5),
                  std::vector<std::string_view>{c.text});
    }
}

TEST(GaugeValue, PercentBeforeAnyDrawIsZero) {
    const Gauges gauges = makeDashboardGauges();
    for (const Gauge& gauge : gauges) {
        SCOPED_TRACE(gauge.labelText());
        EXPECT_EQ(gauge.shownValue(), float(gauge.scaleMin()));
        EXPECT_EQ(gauge.percentOfRange(), 0);
    }
}

TEST(GaugeValue, SetScaleKeepsTheValueUntilTheNextDrawClampsIt) {
    Gauges gauges = makeDashboardGauges();
    Gauge& pressure = gauges[PressureGauge];
    rescale(pressure, kPressureTurbo);
    RecordingCanvas canvas;
    pressure.drawPointer(canvas, 2000.0f);

    rescale(pressure, kPressureNa);
    EXPECT_EQ(pressure.shownValue(), 2000.0f);
    EXPECT_EQ(pressure.percentOfRange(), 100);  // taken on the new scale, not 160
    EXPECT_EQ(pressure.scaleMax(), 1250);
    EXPECT_EQ(pressure.scaleMajorStep(), 250);
    EXPECT_EQ(pressure.alarmHigh(), 1500);

    pressure.drawFull(canvas, pressure.shownValue());
    EXPECT_EQ(pressure.shownValue(), 1250.0f);
    EXPECT_EQ(pressure.percentOfRange(), 100);
}

TEST(GaugeValue, PercentBetweenSetScaleAndTheNextDrawStaysWithin0To100) {
    struct Case {
        const char* name;
        float drawn;
        Scale rescaleTo;
        int percent;
    };
    const Case cases[] = {
        {"value above the new top", 1000.0f, {0, 500, 100, 50, 500, 500, 0, 0}, 100},
        {"value below the new bottom", 100.0f, {200, 1200, 100, 50, 1200, 1200, 200, 200}, 0},
        {"value inside the new scale", 600.0f, {200, 1200, 100, 50, 1200, 1200, 200, 200}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gauge gauge("Test", "u", 200, 0, 0, 0, 1250, 250, 50, 1200, 1200, 0, 0, 0);
        RecordingCanvas canvas;
        gauge.drawPointer(canvas, c.drawn);
        rescale(gauge, c.rescaleTo);
        EXPECT_EQ(gauge.shownValue(), c.drawn);
        EXPECT_EQ(gauge.percentOfRange(), c.percent);
    }
}

}  // namespace
