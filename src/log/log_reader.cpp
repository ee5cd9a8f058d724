#include "log/log_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "log/log_line.h"

namespace {

constexpr std::size_t kFaultColumn = kLogQuantityCount;        // 0-based: error 1
constexpr std::size_t kEmptyColumn = kLogQuantityCount + 3;    // 0-based: the empty column
constexpr std::size_t kPercentColumn = kLogQuantityCount + 4;  // 0-based: the first percent
constexpr std::size_t kQuotedTextLimit = 40;                   // of a bad value, in a message

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The columns of one line, split at each comma and trimmed of blanks.
std::vector<std::string_view> columnsOf(std::string_view line) {
    std::vector<std::string_view> columns;
    for (std::size_t from = 0;;) {
        const std::size_t comma = line.find(',', from);
        columns.push_back(trimmed(line.substr(from, comma == std::string_view::npos ? comma : comma - from)));
        if (comma == std::string_view::npos) return columns;
        from = comma + 1;
    }
}

std::string quoted(std::string_view text) {
    std::string shown;
    for (char c : text.substr(0, kQuotedTextLimit)) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte >= 0x20 && byte < 0x7F ? std::string(1, c) : "?";
    }
    return "'" + shown + (text.size() > kQuotedTextLimit ? "...'" : "'");
}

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

// A number as the log prints it, locale-free; nothing when the whole text is not a number a float holds.
std::optional<double> numberFrom(std::string_view text) {
    double value = 0.0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || status != std::errc() || end != text.data() + text.size() ||
        !(std::fabs(value) <= std::numeric_limits<float>::max()))
        return std::nullopt;
    return value;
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

LogReading readLog(std::string_view text) {
    LogReading reading;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        const bool ended = end != std::string_view::npos;
        std::string_view line = text.substr(0, end);
        text.remove_prefix(ended ? end + 1 : text.size());
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        std::optional<LogError> error;
        LogRecord record;
        if (lineNumber == 1) {
            error = checkHeader(line);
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

std::string describeLogError(std::string_view fileName, const LogError& error) {
    return std::string(fileName) + ": line " + std::to_string(error.line) + ", column " +
           std::to_string(error.column) + " (" + error.columnName + "): " + error.message;
}
