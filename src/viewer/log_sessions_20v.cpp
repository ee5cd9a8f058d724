#include "viewer/log_sessions_20v.h"

#include "log/csv_fields.h"

namespace {

bool startsSession(std::string_view line) {
    return trimmed(line.substr(0, line.find(','))) == kLog20vFirstColumn;
}

// The text of each session, from one identification line up to the next.
std::vector<std::string_view> sessionTexts(std::string_view text) {
    std::vector<std::string_view> texts;
    std::size_t start = 0;
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t at = std::size_t(rest.data() - text.data());
        if (startsSession(takeLine(rest).line) && at > start) {
            texts.push_back(text.substr(start, at - start));
            start = at;
        }
    }
    texts.push_back(text.substr(start));
    return texts;
}

std::size_t lineCount(std::string_view text) {
    std::size_t lines = 0;
    while (!text.empty()) {
        takeLine(text);
        ++lines;
    }
    return lines;
}

}  // namespace

Log20vSessions readLog20vSessions(std::string_view text) {
    Log20vSessions read;
    std::size_t linesBefore = 0, values = 0;
    for (const std::string_view session : sessionTexts(text)) {
        Log20vReading reading = readLog20v(session);
        if (reading.error) {
            reading.error->line += linesBefore;
            return {{}, false, reading.error};
        }
        for (std::size_t& line : reading.fileLines) line += linesBefore;
        values += reading.series.size() * reading.fileLines.size();
        if (values > kLog20vMaxValues)
            return {{}, false, LogError{linesBefore + 1, 1, "identification", "too many values for one log"}};
        read.lastLineCut = reading.lastLineCut;
        read.sessions.push_back(std::move(reading));
        linesBefore += lineCount(session);
    }
    return read;
}
