#include "ecu16v/conversions.h"

#include <cstdint>

#include "ecu16v/temperature_table.h"

namespace {

// The manifold pressure sensor's line, in its raw byte, before the scaling to mbar.
struct PressureScale {
    double slope;
    double offset;
};
constexpr PressureScale kNaPressure = {2.8758, 91.0};
constexpr PressureScale kTurboPressure = {6.4161, 45.63};

// The throttle sensor's two lines meet between these raw bytes.
constexpr std::uint8_t kThrottleLowRangeEnd = 170;

}  // namespace

// Each value is worked out in double precision in the order written and stored as the nearest float.
LiveValues convertLiveValues(const RawRegisters& raw, PressureSensor sensor) {
    LiveValues live;

    std::uint16_t speedPeriod = raw.speedPeriod();
    live.revs = speedPeriod == 0 ? 0.0f : float(30000000.0 / speedPeriod);

    // The injector count is in steps of 4 microseconds.
    int injectorMicroseconds = raw.injectorCount() * 4;
    live.injectorMs = float(injectorMicroseconds / 1000.0);

    live.advance = float(raw.advanceRaw / 4.0);

    const PressureScale& scale = sensor == PressureSensor::Na ? kNaPressure : kTurboPressure;
    live.pressure = float((raw.pressureRaw * scale.slope + scale.offset) * 4.0 / 3.0);

    live.airTemp = float(temperatureTable[raw.airTempRaw]);
    live.waterTemp = float(temperatureTable[raw.waterTempRaw]);

    live.throttle = raw.throttleRaw <= kThrottleLowRangeEnd ? float(raw.throttleRaw * 0.1848 - 1.41)
                                                            : float(raw.throttleRaw * 0.7058 - 90.0);

    live.volts = float(raw.voltsRaw * 0.0628);
    live.injectionTiming = float(720.0 - (raw.injectionTimingRaw * 90.0 / 4.0));
    live.vae = float(raw.vaeRaw * 100.0 / 255.0);
    return live;
}
