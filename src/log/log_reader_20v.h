// Reading the 20V log "engine details 20v.csv" back: the quoted identification on the first line, a
// header naming each value by group, position and unit ("group 1.1 (/min)"), one line per tick, and a
// header again wherever the groups read changed. Each value with a unit becomes a series over every tick
// of the log, empty (NaN) on the ticks its group was not read or gave no number. Raw columns hold bytes
// of an unknown type and chart nothing. A last line cut off is left out; anything else that is not such
// a log is refused, naming the first bad line and column.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "log/log_reader.h"

// The first line of every 20V log starts so.
inline constexpr std::string_view kLog20vFirstColumn = "identification";

// The most columns a header may name: four groups of four values, as the program writes them.
inline constexpr std::size_t kLog20vMaxColumns = 16;
// The most values (series times ticks) kept in memory; a ten-hour drive of four groups needs 1.2 million.
inline constexpr std::size_t kLog20vMaxValues = std::size_t(16) * 1024 * 1024;

struct Log20vSeries {
    std::string name;           // "group 1.1"
    std::string unit;           // "/min"; may be empty for a count
    std::vector<float> values;  // one per tick, NaN where the tick has none
};

struct Log20vReading {
    std::string identification;
    std::vector<Log20vSeries> series;    // in the order first named
    std::vector<std::size_t> fileLines;  // each tick's line in the file, counted from 1
    bool lastLineCut = false;
    std::optional<LogError> error;  // when set, series and fileLines are empty
};

// Whether the text starts as a 20V log does.
bool looksLikeLog20v(std::string_view text);

Log20vReading readLog20v(std::string_view text);
