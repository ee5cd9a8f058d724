// A 20V session's group readings as the user sees them: on the gauges where a value's type says
// unambiguously what a gauge shows, in the value list, and as the 20V log's header and line.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "display/value_list.h"
#include "ecu16v/engine_data.h"
#include "ecu20v/group_reading.h"

// Puts the values that a gauge shows into `live`, the first value of each kind; the others stay as they
// were.
void applyToGauges(std::span<const GroupReading> readings, LiveValues& live);

// One cell per value of a group block ("1.1 850 /min", "1.4 raw 99 01 02"); a group answered otherwise
// gets one cell with what came ("2: refused (0A)", "3: F4 10 20 30").
void fillValueList(std::span<const GroupReading> readings, ValueList& list);

// The 20V log's header ("group 1.1 (/min)") and line: four columns per group, a value with the decimals its
// formula's step needs, raw bytes in hexadecimal where the type is unknown, and what came for a group
// answered otherwise.
std::string log20vHeader(std::span<const GroupReading> readings);
std::string log20vLine(std::span<const GroupReading> readings);

// The value of `triple` as text with the decimals its formula's step needs and its unit ("12.16 V",
// "1.778 g/s"), or its raw bytes ("raw 99 01 02").
std::string measuringText(const MeasuringTriple& triple, bool withUnit);
