#include "display/dashboard.h"

#include <utility>

#include "display/fault_panel.h"

namespace {

struct GaugeRow {
    const char* label;
    const char* units;
    int height, left, top;
    int minValue, maxValue, majorStep, minorStep;
    int highAlarm, highWarn, lowWarn, lowAlarm;
    int decimals;
};

// In GaugeIndex order, which is the order both drawing paths visit the gauges.
constexpr GaugeRow kGaugeRows[GaugeCount] = {
    {"Revs", "rpm", 400, 10, 30, 0, 8000, 1000, 200, 6500, 6000, 1500, 1000, 0},
    {"Air", "C", 200, 110, 30, -55, 125, 30, 5, 105, 95, -60, -60, 0},
    {"Water", "C", 400, 510, 30, -55, 125, 15, 5, 105, 95, -60, -60, 0},
    {"Injector", "mS", 200, 110, 230, 0, 75, 15, 3, 75, 75, 0, 0, 3},
    {"Inj. timing", "deg", 200, 210, 230, 0, 720, 180, 45, 720, 720, 0, 0, 0},
    {"Advance", "deg", 200, 310, 230, 0, 75, 15, 3, 75, 75, 0, 0, 0},
    {"Pressure", "mb", 200, 210, 30, 0, 1250, 250, 50, 1200, 1200, 0, 0, 0},
    {"Throttle", "deg", 200, 310, 30, 0, 90, 30, 10, 90, 90, 0, 0, 1},
    {"Volts", "V", 200, 410, 30, 0, 15, 3, 1, 15, 14, 13, 12, 2},
    {"VAE", "%", 200, 410, 230, 0, 100, 20, 5, 100, 100, 0, 0, 0},
};

Gauge makeGauge(const GaugeRow& row) {
    return Gauge(row.label, row.units, row.height, row.left, row.top, row.minValue, row.maxValue,
                 row.majorStep, row.minorStep, row.highAlarm, row.highWarn, row.lowWarn, row.lowAlarm,
                 row.decimals);
}

template <std::size_t... Index>
Gauges makeGauges(std::index_sequence<Index...>) {
    return Gauges{makeGauge(kGaugeRows[Index])...};
}

}  // namespace

Gauges makeDashboardGauges() {
    return makeGauges(std::make_index_sequence<GaugeCount>());
}

void paintDashboard(Canvas& canvas, Gauges& gauges, const LiveValues& live, const FaultBytes& faults,
                    bool lampsStale) {
    for (int index = 0; index < GaugeCount; ++index) {
        gauges[index].drawFull(canvas, live.*kGaugeValues[index]);
    }
    paintFaultPanel(canvas, faults, lampsStale);
}

void redrawPointers(Canvas& canvas, Gauges& gauges, const LiveValues& live) {
    for (int index = 0; index < GaugeCount; ++index) {
        gauges[index].drawPointer(canvas, live.*kGaugeValues[index]);
    }
}

bool takeFaultChange(const FaultBytes& faults, std::uint8_t (&lastFaultBytes)[3]) {
    const std::uint8_t current[3] = {faults.fault1, faults.fault2, faults.fault3};
    bool changed = false;
    for (int index = 0; index < 3; ++index) changed = changed || current[index] != lastFaultBytes[index];
    if (!changed) return false;
    for (int index = 0; index < 3; ++index) lastFaultBytes[index] = current[index];
    return true;
}
