#include "display/dashboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fakes/recording_canvas.h"

namespace {

struct LampPlace {
    int left, top;
};
constexpr LampPlace kLampPlaces[kLampCount] = {
    {21, 436},  {21, 456},  {21, 476},  {21, 496},  {221, 436}, {221, 456},
    {221, 476}, {221, 496}, {421, 436}, {421, 456}, {421, 476}, {421, 496},
};
const char* const kClearTexts[kLampCount] = {
    "VAE open or closed", "Mixture range limit",   "Air temperature sensor", "Knock",
    "Water temperature",  "Lambda sensor",         "Pressure sensor",        "Throttle valve sensor",
    "Cam sensor",         "Signal panel sequence", "Eprom, eeprom, or ram",  "SMOT sensor",
};

// What the panel shows: each lamp's text and whether it is drawn red.
struct PanelView {
    std::vector<std::string> texts;
    std::vector<bool> lit;
};

PanelView panelOf(const RecordingCanvas& canvas) {
    PanelView view;
    for (const LampPlace& at : kLampPlaces) {
        const auto texts = canvas.textsAt(at.left + 10, at.top + 15);
        // Anything but one text shows as the count found, e.g. <0>.
        view.texts.push_back(texts.size() == 1
                                 ? std::string(texts[0])
                                 : std::string("<").append(std::to_string(texts.size())).append(">"));
        const auto shapes = canvas.roundRectsAt(at.left, at.top, at.left + 180, at.top + 20);
        view.lit.push_back(std::any_of(shapes.begin(), shapes.end(), [](const CanvasCall& c) {
            return c.brush == HeldBrush::Red && c.args[4] == 20 && c.args[5] == 20;
        }));
    }
    return view;
}

PanelView allClear() {
    return {std::vector<std::string>(kClearTexts, kClearTexts + kLampCount),
            std::vector<bool>(kLampCount, false)};
}

std::vector<std::string> centredTexts(const RecordingCanvas& canvas) {
    std::vector<std::string> texts;
    for (const CanvasCall& call : canvas.texts()) {
        if (call.textAlign == kAlignCenterBaseline) texts.emplace_back(call.textView());
    }
    return texts;
}

std::vector<std::string> valueTexts(const RecordingCanvas& canvas) {
    const std::vector<std::string> centred = centredTexts(canvas);
    if (centred.size() == GaugeCount) return centred;  // pointer redraw: value texts only
    std::vector<std::string> values;
    for (std::size_t i = 1; i < centred.size(); i += 2) values.push_back(centred[i]);  // caption, value, ...
    return values;
}

TEST(DashboardPaint, AtRestShowsZeroValuesAndClearLamps) {
    Gauges gauges = makeDashboardGauges();
    RecordingCanvas canvas;
    paintDashboard(canvas, gauges, LiveValues{}, FaultBytes{});

    EXPECT_EQ(centredTexts(canvas),
              (std::vector<std::string>{"Revs",    "0 rpm",    "Air",      "0 C",         "Water",
                                        "0 C",     "Injector", "0.000 mS", "Inj. timing", "0 deg",
                                        "Advance", "0 deg",    "Pressure", "0 mb",        "Throttle",
                                        "0.0 deg", "Volts",    "0.00 V",   "VAE",         "0 %"}));
    std::vector<HeldBrush> pointerFills;
    for (const CanvasCall& pointer : canvas.polygons()) pointerFills.push_back(pointer.brush);
    EXPECT_EQ(pointerFills,
              (std::vector<HeldBrush>{HeldBrush::Red, HeldBrush::Green, HeldBrush::Green, HeldBrush::Red,
                                      HeldBrush::Red, HeldBrush::Red, HeldBrush::Red, HeldBrush::Red,
                                      HeldBrush::Red, HeldBrush::Red}));

    const PanelView expected = allClear();
    const PanelView shown = panelOf(canvas);
    EXPECT_EQ(shown.texts, expected.texts);
    EXPECT_EQ(shown.lit, expected.lit);
}

TEST(DashboardPaint, PanelFollowsTheGaugesAndLampTextsAreTransparent) {
    Gauges gauges = makeDashboardGauges();
    RecordingCanvas canvas;
    paintDashboard(canvas, gauges, LiveValues{}, FaultBytes{0xFF, 0xFF, 0xFF});
    const auto& calls = canvas.calls;

    const auto panel = canvas.roundRectsAt(11, 431, 609, 529);
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_EQ(panel[0].brush, HeldBrush::Panel);
    EXPECT_EQ(panel[0].args[4], 20);
    EXPECT_EQ(panel[0].args[5], 20);

    // Everything after the panel is on the panel: lamps and their texts, left-aligned over a transparent
    // background, with the brush put back after each lamp.
    const auto panelAt = std::find_if(calls.begin(), calls.end(), [](const CanvasCall& c) {
        return c.op == CanvasOp::RoundRect && c.args[0] == 11 && c.args[1] == 431;
    });
    const auto lastPointer = std::find_if(calls.rbegin(), calls.rend(),
                                          [](const CanvasCall& c) { return c.op == CanvasOp::Polygon; });
    EXPECT_LT(lastPointer.base() - calls.begin(), panelAt - calls.begin());
    int lampTexts = 0;
    for (auto call = panelAt + 1; call != calls.end(); ++call) {
        if (call->op != CanvasOp::TextOut) continue;
        ++lampTexts;
        EXPECT_EQ(call->textAlign, kAlignLeftBaseline);
        EXPECT_EQ(call->bkMode, BackgroundMode::Transparent);
        EXPECT_EQ(call->brush, HeldBrush::Default);
    }
    EXPECT_EQ(lampTexts, kLampCount);
    EXPECT_EQ(canvas.brush, HeldBrush::Default);
}

TEST(DashboardPaint, LampsLightByTheirBitsWithQualifiedTexts) {
    struct Case {
        FaultBytes faults;
        std::vector<std::pair<int, const char*>> lit;  // every other lamp is clear
    };
    const Case cases[] = {
        {{0x01, 0x00, 0x00}, {{0, "VAE open or closed"}}},
        {{0x02, 0x00, 0x00}, {{1, "Maximum enrichment"}}},
        {{0x02, 0x00, 0x01}, {{1, "Maximum lean-down"}}},
        {{0x02, 0x00, 0xFE}, {{1, "Maximum enrichment"}}},
        {{0x04, 0x00, 0x02}, {{2, "Air temp sensor S/C"}}},
        {{0x04, 0x00, 0x00}, {{2, "Air temp sensor O/C"}}},
        {{0x08, 0x00, 0xFF}, {{3, "Knock"}}},
        {{0x10, 0x00, 0x04}, {{4, "Water temp sensor S/C"}}},
        {{0x10, 0x00, 0xFB}, {{4, "Water temp sensor O/C"}}},
        {{0x20, 0x00, 0xFF}, {{5, "Lambda sensor"}}},
        {{0x40, 0x00, 0x80}, {{6, "Pressure sensor S/C"}}},
        {{0x40, 0x00, 0x7F}, {{6, "Pressure sensor O/C"}}},
        {{0x80, 0x00, 0x10}, {{7, "Throttle valve sensor S/C"}}},
        {{0x80, 0x00, 0xEF}, {{7, "Throttle valve sensor O/C"}}},
        {{0x00, 0x01, 0x40}, {{8, "Cam sensor S/C"}}},
        {{0x00, 0x01, 0x20}, {{8, "Cam sensor O/C"}}},
        {{0x00, 0x02, 0xFF}, {{9, "Signal panel sequence"}}},
        {{0x00, 0x04, 0xFF}, {{10, "Eprom, eeprom, or ram"}}},
        {{0x00, 0x80, 0x60}, {{11, "Multiple SMOT errors"}}},
        {{0x00, 0x80, 0x20}, {{11, "SMOT sensor S/C"}}},
        {{0x00, 0x80, 0x9F}, {{11, "SMOT sensor O/C"}}},
        {{0x00, 0x81, 0x40}, {{8, "Cam sensor S/C"}, {11, "Multiple SMOT errors"}}},
        {{0x00, 0x78, 0xFF}, {}},
        {{0xFF, 0x87, 0x00},
         {{0, "VAE open or closed"},
          {1, "Maximum enrichment"},
          {2, "Air temp sensor O/C"},
          {3, "Knock"},
          {4, "Water temp sensor O/C"},
          {5, "Lambda sensor"},
          {6, "Pressure sensor O/C"},
          {7, "Throttle valve sensor O/C"},
          {8, "Cam sensor O/C"},
          {9, "Signal panel sequence"},
          {10, "Eprom, eeprom, or ram"},
          {11, "SMOT sensor O/C"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "fault1 0x" << int(c.faults.fault1) << " fault2 0x"
                                        << int(c.faults.fault2) << " fault3 0x" << int(c.faults.fault3));
        PanelView expected = allClear();
        for (const auto& [lamp, text] : c.lit) {
            expected.texts[lamp] = text;
            expected.lit[lamp] = true;
        }
        Gauges gauges = makeDashboardGauges();
        RecordingCanvas canvas;
        paintDashboard(canvas, gauges, LiveValues{}, c.faults);
        const PanelView shown = panelOf(canvas);
        EXPECT_EQ(shown.texts, expected.texts);
        EXPECT_EQ(shown.lit, expected.lit);

        const auto redShapes =
            std::count_if(canvas.calls.begin(), canvas.calls.end(), [](const CanvasCall& call) {
                return call.op == CanvasOp::RoundRect && call.brush == HeldBrush::Red;
            });
        EXPECT_EQ(redShapes, std::ptrdiff_t(c.lit.size()));
    }
}

TEST(DashboardValues, EachGaugeShowsItsOwnLiveValueOnBothPaths) {
    LiveValues live;
    live.revs = 850.0f;
    live.airTemp = 20.0f;
    live.waterTemp = 90.0f;
    live.injectorMs = 1.5f;
    live.injectionTiming = 300.0f;
    live.advance = 12.0f;
    live.pressure = 900.0f;
    live.throttle = 4.5f;
    live.volts = 13.8f;
    live.vae = 40.0f;
    const std::vector<std::string> expected = {"850 rpm", "20 C",   "90 C",    "1.500 mS", "300 deg",
                                               "12 deg",  "900 mb", "4.5 deg", "13.80 V",  "40 %"};

    Gauges gauges = makeDashboardGauges();
    RecordingCanvas paint;
    paintDashboard(paint, gauges, live, FaultBytes{});
    EXPECT_EQ(valueTexts(paint), expected);

    Gauges tickGauges = makeDashboardGauges();
    RecordingCanvas tick;
    redrawPointers(tick, tickGauges, live);
    EXPECT_EQ(valueTexts(tick), expected);
    EXPECT_EQ(tickGauges[RevsGauge].percentOfRange(), 10);
    EXPECT_EQ(tickGauges[VoltsGauge].percentOfRange(), 92);

    // The tick touches no frame, scale or panel: only erasing round rectangles, pointers and value texts.
    for (CanvasOp op : {CanvasOp::Rectangle, CanvasOp::MoveTo, CanvasOp::LineTo}) {
        EXPECT_TRUE(tick.callsOf(op).empty());
    }
    EXPECT_TRUE(tick.roundRectsAt(11, 431, 609, 529).empty());
    EXPECT_EQ(tick.polygons().size(), std::size_t(GaugeCount));
}

TEST(DashboardFaults, TakeFaultChangeReportsAnyDifferenceAndCopiesAllThree) {
    struct Case {
        const char* name;
        std::uint8_t last[3];
        FaultBytes faults;
        bool changed;
    };
    const Case cases[] = {
        {"nothing at start", {0, 0, 0}, {0, 0, 0}, false},
        {"same bytes", {0x12, 0x80, 0x40}, {0x12, 0x80, 0x40}, false},
        {"fault1", {0, 0, 0}, {0x01, 0, 0}, true},
        {"fault2 bit that lights no lamp", {0, 0, 0}, {0, 0x08, 0}, true},
        {"fault3 alone", {0, 0, 0}, {0, 0, 0x08}, true},
        {"fault cleared", {0x04, 0, 0x02}, {0, 0, 0x02}, true},
        {"all three", {1, 2, 3}, {4, 5, 6}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint8_t last[3] = {c.last[0], c.last[1], c.last[2]};
        EXPECT_EQ(takeFaultChange(c.faults, last), c.changed);
        EXPECT_EQ(std::vector<int>(last, last + 3),
                  (std::vector<int>{c.faults.fault1, c.faults.fault2, c.faults.fault3}));
        EXPECT_FALSE(takeFaultChange(c.faults, last));
    }
}

TEST(DashboardFaults, QualifierAndSpareBitsChangeNoLampButStillRepaint) {
    for (const FaultBytes& faults : {FaultBytes{0, 0, 0xFF}, FaultBytes{0, 0x78, 0}}) {
        std::uint8_t last[3] = {};
        EXPECT_TRUE(takeFaultChange(faults, last));

        Gauges gauges = makeDashboardGauges();
        RecordingCanvas canvas;
        paintDashboard(canvas, gauges, LiveValues{}, faults);
        const PanelView shown = panelOf(canvas);
        EXPECT_EQ(shown.texts, allClear().texts);
        EXPECT_EQ(shown.lit, allClear().lit);
    }
}

}  // namespace
