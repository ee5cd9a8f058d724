// The dashboard: the ten gauges in their fixed layout and the panel of twelve fault lamps below them.
#pragma once

#include <array>
#include <cstdint>

#include "display/gauge.h"
#include "ecu16v/engine_data.h"

// The gauges in the order both drawing paths visit them.
enum GaugeIndex : int {
    RevsGauge,
    AirGauge,
    WaterGauge,
    InjectorGauge,
    InjTimingGauge,
    AdvanceGauge,
    PressureGauge,
    ThrottleGauge,
    VoltsGauge,
    VaeGauge,
    GaugeCount
};

using Gauges = std::array<Gauge, GaugeCount>;

// The value each gauge shows, in GaugeIndex order: the one place that pairs gauges and values, read by
// the drawing paths and the log's columns alike.
inline constexpr float LiveValues::*kGaugeValues[GaugeCount] = {
    &LiveValues::revs,       &LiveValues::airTemp,         &LiveValues::waterTemp,
    &LiveValues::injectorMs, &LiveValues::injectionTiming, &LiveValues::advance,
    &LiveValues::pressure,   &LiveValues::throttle,        &LiveValues::volts,
    &LiveValues::vae,
};

// The "Pressure" scale for one manifold pressure sensor, as choosing its 16V engine sets it.
struct GaugeScale {
    int minValue, maxValue, majorStep, minorStep, highAlarm, highWarn, lowWarn, lowAlarm;
};
inline constexpr GaugeScale kNaPressureScale{0, 1250, 250, 50, 1500, 1200, 0, 0};
inline constexpr GaugeScale kTurboPressureScale{0, 2500, 500, 100, 1500, 1200, 0, 0};

// The ten gauges as the program starts with them.
Gauges makeDashboardGauges();

// The full paint: every gauge drawn in full with its value, then the fault panel and its lamps, lit lamps
// grey when `lampsStale`.
void paintDashboard(Canvas& canvas, Gauges& gauges, const LiveValues& live, const FaultBytes& faults,
                    bool lampsStale = false);

// The per-tick redraw: each gauge's pointer and value text only.
void redrawPointers(Canvas& canvas, Gauges& gauges, const LiveValues& live);

// True when a fault byte differs from its copy in `lastFaultBytes`; the copy is then brought up to date.
bool takeFaultChange(const FaultBytes& faults, std::uint8_t (&lastFaultBytes)[3]);

// One fault lamp as the panel shows it.
struct LampView {
    bool lit;
    const char* text;
};
constexpr int kLampCount = 12;
// Lamp 0 to 11, in the order the panel draws them (column by column, top to bottom).
LampView lampView(int lamp, const FaultBytes& faults);
