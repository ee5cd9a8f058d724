// The columns of the CSV log, shared by the writer and the reader.
#pragma once

#include <cstddef>

#include "display/dashboard.h"
#include "ecu16v/engine_data.h"

// The quantities of the log in column order; each is logged as its value and, fourteen columns to the
// right, as the percent of the gauge that shows it.
struct LogColumn {
    const char* name;
    GaugeIndex gauge;
    // The value the gauge shows.
    float LiveValues::*value = kGaugeValues[gauge];
};

inline constexpr std::size_t kLogQuantityCount = 10;

inline constexpr LogColumn kLogColumns[kLogQuantityCount] = {
    {"revs", RevsGauge},
    {"water temp", WaterGauge},
    {"air temp", AirGauge},
    {"throttle", ThrottleGauge},
    {"injector period", InjectorGauge},
    {"injector timing", InjTimingGauge},
    {"advance", AdvanceGauge},
    {"volts", VoltsGauge},
    {"pressure", PressureGauge},
    {"VAE", VaeGauge},
};

inline constexpr const char* kFaultColumnNames[] = {"error 1", "error 2", "error 3"};

inline constexpr std::uint8_t FaultBytes::*kFaultColumns[] = {&FaultBytes::fault1, &FaultBytes::fault2,
                                                              &FaultBytes::fault3};

// Values, fault bytes, the empty column, percents.
inline constexpr std::size_t kLogColumnCount = 2 * kLogQuantityCount + 4;
