#include "log/log_reader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <new>

#include "log/csv_fields.h"
#include "log/log_line.h"

namespace {

constexpr std::size_t kFaultColumn = kLogQuantityCount;        // 0-based: error 1
constexpr std::size_t kEmptyColumn = kLogQuantityCount + 3;    // 0-based: the empty column
constexpr std::size_t kPercentColumn = kLogQuantityCount + 4;  // 0-based: the first percent

std::string columnName(std::size_t column) {
    if (column < kLogQuantityCount) return kLogColumns[column].name;
    if (column < kEmptyColumn) return kFaultColumnNames[column - kFaultColumn];
    if (column == kEmptyColumn) return "empty";
    if (column < kLogColumnCount) return std::string(kLogColumns[column - kPercentColumn].name) + " %";
    return "extra";
}

// column counted from 0.
LogError errorAt(std::size_t line, std::size_t column, const std::string& message) {
    return {line, column + 1, columnName(column), message};
}

std::optional<int> wholeFrom(std::string_view text, int highest) {
    int value = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || status != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > highest)
        return std::nullopt;
    return value;
}

std::optional<LogError> checkHeader(std::string_view line) {
    char expected[kLogLineCapacity];
    formatLogHeader(expected);
    std::string_view want(expected);
    want.remove_suffix(1);  // its line end
    if (line == want) return std::nullopt;
    const std::vector<std::string_view> got = columnsOf(line);
    const std::vector<std::string_view> wanted = columnsOf(want);
    for (std::size_t column = 0; column < wanted.size(); ++column) {
        if (column >= got.size())
            return errorAt(1, column, "the header ends early: not a log of engine details");
        if (got[column] != wanted[column]) {
            return errorAt(1, column,
                           "the header has " + quoted(got[column]) + " where a log of engine details has " +
                               quoted(wanted[column]));
        }
    }
    if (got.size() > wanted.size())
        return errorAt(1, wanted.size(), "the header has more columns than a log of engine details");
    return errorAt(1, 0, "the header is not spaced as the log writes it");
}

std::optional<LogError> parseLine(std::string_view line, std::size_t lineNumber, LogRecord& record) {
    const std::vector<std::string_view> columns = columnsOf(line);
    if (columns.size() != kLogColumnCount) {
        const std::size_t at = std::min(columns.size(), kLogColumnCount);
        return errorAt(lineNumber, at,
                       std::to_string(columns.size()) + (columns.size() == 1 ? " column" : " columns") +
                           " where the log has " + std::to_string(kLogColumnCount));
    }
    for (std::size_t q = 0; q < kLogQuantityCount; ++q) {
        const auto value = numberFrom(columns[q]);
        if (!value) return errorAt(lineNumber, q, quoted(columns[q]) + " is not a number");
        record.values.*kLogColumns[q].value = float(*value);
    }
    for (std::size_t f = 0; f < 3; ++f) {
        const auto byte = wholeFrom(columns[kFaultColumn + f], 255);
        if (!byte)
            return errorAt(lineNumber, kFaultColumn + f,
                           quoted(columns[kFaultColumn + f]) + " is not a fault byte (0 to 255)");
        record.faults.*kFaultColumns[f] = std::uint8_t(*byte);
    }
    if (!columns[kEmptyColumn].empty())
        return errorAt(lineNumber, kEmptyColumn,
                       quoted(columns[kEmptyColumn]) + " where the log has nothing");
    for (std::size_t q = 0; q < kLogQuantityCount; ++q) {
        const auto percent = wholeFrom(columns[kPercentColumn + q], 100);
        if (!percent)
            return errorAt(lineNumber, kPercentColumn + q,
                           quoted(columns[kPercentColumn + q]) + " is not a percent (0 to 100)");
        record.percents[q] = std::uint8_t(*percent);
    }
    return std::nullopt;
}

}  // namespace

namespace {

// Reads the whole text; `lineNumber` follows the line being read.
LogReading readLines(std::string_view text, std::size_t maxRecords, std::size_t& lineNumber) {
    LogReading reading;
    while (!text.empty()) {
        ++lineNumber;
        const auto [line, ended] = takeLine(text);

        std::optional<LogError> error;
        LogRecord record;
        if (lineNumber == 1) {
            error = checkHeader(line);
        } else if (reading.records.size() >= maxRecords) {
            error =
                LogError{lineNumber, 1, "line",
                         "more than " + std::to_string(maxRecords) + " lines: more than the viewer holds"};
        } else if (!(error = parseLine(line, lineNumber, record))) {
            reading.records.push_back(record);
        }
        if (error && !ended && lineNumber > 1) {
            reading.lastLineCut = true;  // written up to where the writing stopped
        } else if (error) {
            reading.records.clear();
            reading.error = error;
            return reading;
        }
    }
    if (lineNumber == 0) reading.error = errorAt(1, 0, "the file is empty: not a log of engine details");
    return reading;
}

}  // namespace

LogReading readLog(std::string_view text, std::size_t maxRecords) {
    std::size_t lineNumber = 0;
    try {
        return readLines(text, maxRecords, lineNumber);
    } catch (const std::bad_alloc&) {
        // What the reading held is gone by now.
        LogReading failed;
        failed.error = outOfMemoryAt(lineNumber);
        return failed;
    }
}

LogError outOfMemoryAt(std::size_t line) {
    return {line, 1, "line", "not enough memory to hold the log up to this line"};
}

std::string describeLogError(std::string_view fileName, const LogError& error) {
    return std::string(fileName) + ": line " + std::to_string(error.line) + ", column " +
           std::to_string(error.column) + " (" + error.columnName + "): " + error.message;
}
