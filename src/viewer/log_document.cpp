#include "viewer/log_document.h"

#include <new>

#include "display/dashboard.h"

namespace {

ChartSeries seriesOf(const ChartScale& scale, std::vector<float> values) {
    return {scale.name, scale.units, scale.minValue, scale.maxValue, std::move(values)};
}

}  // namespace

std::string cannotOpenMessage(std::string_view fileName, std::string_view why) {
    return std::string(fileName) + ": cannot be opened: " + std::string(why);
}

std::optional<std::string> sizeRefusal(std::string_view fileName, std::uint64_t bytes) {
    if (bytes <= kLargestLogBytes) return std::nullopt;
    return std::string(fileName) + ": " + std::to_string(bytes / (1024 * 1024)) +
           " MB is too large for a log of engine details";
}

std::string tooSmallMessage(std::size_t charts, bool lampStrip, int width, int height) {
    return (lampStrip ? std::string("ten charts and the lamp strip") : std::to_string(charts) + " charts") +
           " want at least " + std::to_string(width) + " by " + std::to_string(height) + " pixels";
}

std::string outOfMemoryMessage(std::string_view fileName) {
    return std::string(fileName) + ": too large to chart in the memory there is";
}

std::optional<std::string> LogDocument::open(std::string_view fileName, std::string_view text) {
    try {
        if (looksLikeLog20v(text)) {
            Log20vSessions read = readLog20vSessions(text);
            if (read.error) return describeLogError(fileName, *read.error);
            records_.clear();
            sessions_ = std::move(read.sessions);
            lastLineCut_ = read.lastLineCut;
            fileName_ = fileName;
            showSession(0);
            return std::nullopt;
        }
        LogReading read = readLog(text);
        if (read.error) return describeLogError(fileName, *read.error);
        sessions_.clear();
        records_ = std::move(read.records);
        lastLineCut_ = read.lastLineCut;
        fileName_ = fileName;
        chart16v();
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return outOfMemoryMessage(fileName);
    }
}

void LogDocument::chart16v() {
    charts_.clear();
    for (std::size_t quantity = 0; quantity < kLogQuantityCount; ++quantity)
        charts_.push_back(seriesOf(chartScale(quantity, records_), quantityValues(records_, quantity)));
    lampSpans_.clear();
    for (int lamp = 0; lamp < kLampCount; ++lamp) lampSpans_.push_back(litSpans(records_, lamp));
    range_.reset(records_.size());
}

bool LogDocument::showSession(std::size_t index) {
    if (index >= sessions_.size()) return false;
    session_ = index;
    charts_.clear();
    lampSpans_.clear();
    for (const Log20vSeries& series : sessions_[index].series)
        charts_.push_back(seriesOf(seriesScale(series), series.values));
    range_.reset(sessions_[index].fileLines.size());
    return true;
}

std::string LogDocument::readout() const {
    if (!isOpen())
        return "No log open: give one on the command line, open one from the File menu or drop one here.";
    if (range_.lines() == 0) {
        return is20v() ? "A 20V log with no values yet: identification " + sessions_[session_].identification
                       : "A log with no lines yet.";
    }
    return is20v() ? cursorReadout20v(sessions_[session_], range_.cursorLine())
                   : cursorReadout(records_, range_.cursorLine());
}

std::string LogDocument::status() const {
    if (!isOpen()) return "";
    std::string text = std::to_string(range_.lines()) + " lines";
    if (sessions_.size() > 1) {
        text += " in session " + std::to_string(session_ + 1) + " of " + std::to_string(sessions_.size()) +
                " (Ctrl+Page Up/Down for the others)";
    }
    if (lastLineCut_ && (sessions_.empty() || session_ + 1 == sessions_.size()))
        text += "; the last line, cut off, was left out";
    return text;
}

std::string LogDocument::title() const {
    return isOpen() ? fileName_ + " - " + kViewerName : kViewerName;
}
