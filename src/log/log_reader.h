// Reading a CSV log back, in the exact format the log writes: the header, then one line per tick, with
// CR LF or LF line ends. A last line cut off by a crash or a pulled plug is left out; anything else that
// is not such a log is refused, naming the first bad line and column.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ecu16v/engine_data.h"
#include "log/log_columns.h"

// One line of the log: the ten values, the three fault bytes and the ten gauge percents.
struct LogRecord {
    LiveValues values;
    FaultBytes faults;
    std::array<std::uint8_t, kLogQuantityCount> percents{};
};

// Where a log first goes wrong: line and column counted from 1 (column as the CSV counts them), and why.
struct LogError {
    std::size_t line = 0;
    std::size_t column = 0;
    std::string columnName;  // the header's name for the column
    std::string message;
};

struct LogReading {
    std::vector<LogRecord> records;  // empty when there is an error
    bool lastLineCut = false;        // a last line without its line end was incomplete and left out
    std::optional<LogError> error;
};

// The most lines kept in memory: 290 hours of driving.
inline constexpr std::size_t kLogMaxRecords = std::size_t(2) * 1024 * 1024;

// Never throws: beyond `maxRecords` lines, or out of memory, the file is refused at the line reached.
LogReading readLog(std::string_view text, std::size_t maxRecords = kLogMaxRecords);

// The error of a reader that ran out of memory at line `line`.
LogError outOfMemoryAt(std::size_t line);

// "FILE: line L, column C (name): message", for the user.
std::string describeLogError(std::string_view fileName, const LogError& error);
