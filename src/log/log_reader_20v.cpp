#include "log/log_reader_20v.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <new>

#include "log/csv_fields.h"

namespace {

constexpr std::string_view kHeaderStart = "group ";
constexpr std::string_view kRawUnit = "raw";

bool isHexBytes(std::string_view text) {
    if (text.empty()) return false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool digit = std::isxdigit(static_cast<unsigned char>(text[at])) != 0;
        if (at % 3 == 2 ? text[at] != ' ' : !digit) return false;
    }
    return text.size() % 3 == 2;
}

// What a raw column holds: nothing, the bytes of a type the formula table lacks ("raw 99 01 02"), or in a
// group's first column what came instead of its values ("refused (0A)", "F4 10 20"). A column with a unit
// holds a number or nothing: a group answered otherwise gets a header of raw columns.
bool isRawCell(std::string_view cell, bool firstOfGroup) {
    if (cell.empty()) return true;
    if (cell.substr(0, 4) == "raw ") return isHexBytes(cell.substr(4));
    return firstOfGroup && (cell == "refused (0A)" || isHexBytes(cell));
}

struct HeaderColumn {
    std::string name;
    std::string unit;
    bool firstOfGroup = false;
};

// "group 1.1 (/min)": the name and unit; nothing when the column is not so.
std::optional<HeaderColumn> headerColumnFrom(std::string_view text) {
    const std::size_t open = text.find(" (");
    if (text.substr(0, kHeaderStart.size()) != kHeaderStart || open == std::string_view::npos ||
        open < kHeaderStart.size() || text.back() != ')')
        return std::nullopt;
    const std::string_view name = text.substr(0, open);
    const std::string_view place = name.substr(kHeaderStart.size());
    const std::size_t point = place.find('.');
    unsigned group = 0, position = 0;
    const auto groupEnd = std::from_chars(place.data(), place.data() + place.size(), group);
    if (point == std::string_view::npos || groupEnd.ptr != place.data() + point || group > 255)
        return std::nullopt;
    const auto positionEnd = std::from_chars(place.data() + point + 1, place.data() + place.size(), position);
    if (positionEnd.ptr != place.data() + place.size() || position < 1 || position > 4) return std::nullopt;
    const std::string_view unit = text.substr(open + 2, text.size() - open - 3);
    return HeaderColumn{std::string(name), std::string(unit), position == 1};
}

struct Reader {
    explicit Reader(const Log20vLimits& limits) : limits(limits) {}

    const Log20vLimits& limits;
    Log20vReading reading;
    std::vector<HeaderColumn> columns;  // of the header in force
    std::vector<std::size_t> seriesOf;  // of each column; kNone for a raw one
    std::map<std::pair<std::string, std::string>, std::size_t> seriesIndex;  // of the session's series
    std::size_t valuesBefore = 0;  // held by the sessions before the last
    std::size_t seriesBefore = 0;
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    std::optional<LogError> error(std::size_t line, std::size_t column, std::string name,
                                  std::string message) {
        return LogError{line, column + 1, std::move(name), std::move(message)};
    }

    // Whether the last session may hold `ticks` ticks of `series` series.
    bool holds(std::size_t ticks, std::size_t series) const {
        const std::size_t perTick = std::max<std::size_t>(series, 1);
        return valuesBefore <= limits.values && ticks <= (limits.values - valuesBefore) / perTick;
    }

    // Leaves the last session with one value per tick in every series: a cut line may have widened them.
    void closeSession() {
        if (reading.sessions.empty()) return;
        Log20vSession& session = reading.sessions.back();
        for (Log20vSeries& series : session.series)
            series.values.resize(session.fileLines.size(), std::nanf(""));
        valuesBefore += session.fileLines.size() * std::max<std::size_t>(session.series.size(), 1);
        seriesBefore += session.series.size();
    }

    std::optional<LogError> identification(std::string_view line, std::size_t lineNumber) {
        const std::size_t comma = line.find(',');
        const std::string_view text = trimmed(line.substr(comma == std::string_view::npos ? 0 : comma + 1));
        if (comma == std::string_view::npos || trimmed(line.substr(0, comma)) != kLog20vFirstColumn ||
            text.size() < 2 || text.front() != '"' || text.back() != '"' ||
            text.substr(1, text.size() - 2).find('"') != std::string_view::npos)
            return error(lineNumber, 0, "identification",
                         "not the quoted identification that starts a 20V log of engine details");
        if (reading.sessions.size() >= limits.sessions)
            return error(
                lineNumber, 0, "identification",
                "more than " + std::to_string(limits.sessions) + " sessions: more than the viewer holds");
        closeSession();
        reading.sessions.push_back({std::string(text.substr(1, text.size() - 2)), lineNumber, {}, {}});
        columns.clear();
        seriesOf.clear();
        seriesIndex.clear();
        return std::nullopt;
    }

    std::optional<LogError> header(std::string_view line, std::size_t lineNumber) {
        const std::vector<std::string_view> cells = columnsOf(line);
        if (cells.size() > kLog20vMaxColumns)
            return error(lineNumber, kLog20vMaxColumns, "header",
                         "more than " + std::to_string(kLog20vMaxColumns) + " values: more than four groups");
        Log20vSession& session = reading.sessions.back();
        columns.clear();
        seriesOf.clear();
        for (std::size_t at = 0; at < cells.size(); ++at) {
            const auto column = headerColumnFrom(cells[at]);
            if (!column)
                return error(lineNumber, at, "header",
                             quoted(cells[at]) + " is not a value's name such as 'group 1.1 (/min)'");
            std::size_t series = kNone;
            if (column->unit != kRawUnit) {
                const auto key = std::make_pair(column->name, column->unit);
                const auto found = seriesIndex.find(key);
                if (found != seriesIndex.end()) {
                    series = found->second;
                } else {
                    // A series named late spans every tick of its session before it too.
                    if (seriesBefore + session.series.size() >= limits.series ||
                        !holds(session.fileLines.size(), session.series.size() + 1))
                        return error(lineNumber, at, column->name, "more values than the viewer holds");
                    series = session.series.size();
                    seriesIndex.emplace(key, series);
                    session.series.push_back({column->name, column->unit,
                                              std::vector<float>(session.fileLines.size(), std::nanf(""))});
                }
            }
            columns.push_back(*column);
            seriesOf.push_back(series);
        }
        return std::nullopt;
    }

    std::optional<LogError> values(std::string_view line, std::size_t lineNumber) {
        const std::vector<std::string_view> cells = columnsOf(line);
        if (columns.empty()) return error(lineNumber, 0, "header", "values before a header that names them");
        if (cells.size() != columns.size())
            return error(lineNumber, std::min(cells.size(), columns.size()), "line",
                         std::to_string(cells.size()) + (cells.size() == 1 ? " column" : " columns") +
                             " where its header has " + std::to_string(columns.size()));
        Log20vSession& session = reading.sessions.back();
        const std::size_t tick = session.fileLines.size();
        if (!holds(tick + 1, session.series.size()))
            return error(lineNumber, 0, "line", "more values than the viewer holds");
        for (Log20vSeries& series : session.series) series.values.resize(tick + 1, std::nanf(""));
        for (std::size_t at = 0; at < cells.size(); ++at) {
            const HeaderColumn& column = columns[at];
            if (seriesOf[at] == kNone) {
                if (!isRawCell(cells[at], column.firstOfGroup))
                    return error(lineNumber, at, column.name, quoted(cells[at]) + " is not raw bytes");
                continue;
            }
            if (cells[at].empty()) continue;
            const auto value = numberFrom(cells[at]);
            if (!value) return error(lineNumber, at, column.name, quoted(cells[at]) + " is not a number");
            session.series[seriesOf[at]].values[tick] = float(*value);
        }
        session.fileLines.push_back(lineNumber);
        return std::nullopt;
    }

    // Reads the whole text; `lineNumber` follows the line being read.
    Log20vReading read(std::string_view text, std::size_t& lineNumber) {
        while (!text.empty()) {
            ++lineNumber;
            const auto [line, ended] = takeLine(text);

            std::optional<LogError> error;
            const std::size_t seriesNamed =
                reading.sessions.empty() ? 0 : reading.sessions.back().series.size();
            if (lineNumber == 1 || looksLikeLog20v(line)) {
                error = identification(line, lineNumber);
            } else if (line.substr(0, kHeaderStart.size()) == kHeaderStart) {
                error = header(line, lineNumber);
            } else {
                error = values(line, lineNumber);
            }
            // Written up to where the writing stopped: at the file's end, or where a new session began.
            if (error && lineNumber > 1 && (!ended || looksLikeLog20v(text))) {
                reading.lastLineCut = true;
                // A cut header may have named series; what follows is a new session or nothing.
                reading.sessions.back().series.resize(seriesNamed);
            } else if (error) {
                Log20vReading failed;
                failed.error = error;
                return failed;
            }
        }
        closeSession();
        if (lineNumber == 0)
            reading.error =
                LogError{1, 1, "identification", "the file is empty: not a 20V log of engine details"};
        return std::move(reading);
    }
};

}  // namespace

bool looksLikeLog20v(std::string_view text) {
    return text.substr(0, kLog20vFirstColumn.size()) == kLog20vFirstColumn;
}

Log20vReading readLog20v(std::string_view text, const Log20vLimits& limits) {
    std::size_t lineNumber = 0;
    try {
        return Reader(limits).read(text, lineNumber);
    } catch (const std::bad_alloc&) {
        // The reader and all it held are gone by now.
        Log20vReading failed;
        failed.error = outOfMemoryAt(lineNumber);
        return failed;
    }
}
