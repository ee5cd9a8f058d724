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
    // Read and charted aside, so that a refusal or running out of memory leaves the log shown as it was.
    try {
        LogDocument read;
        if (looksLikeLog20v(text)) {
            Log20vReading reading = readLog20v(text);
            if (reading.error) return describeLogError(fileName, *reading.error);
            read.lastLineCut_ = reading.lastLineCut;
            read.log20v_ = std::move(reading);
            if (!read.showSession(0)) return outOfMemoryMessage(fileName);
        } else {
            LogReading reading = readLog(text);
            if (reading.error) return describeLogError(fileName, *reading.error);
            read.lastLineCut_ = reading.lastLineCut;
            read.records_ = std::move(reading.records);
            read.chart16v();
        }
        read.fileName_ = fileName;
        *this = std::move(read);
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
    if (index >= sessionCount()) return false;
    const Log20vSession& session = log20v_->sessions[index];
    std::vector<ChartSeries> charts;
    try {
        for (const Log20vSeries& series : session.series)
            charts.push_back(seriesOf(seriesScale(series), series.values));
    } catch (const std::bad_alloc&) {
        return false;
    }
    session_ = index;
    charts_ = std::move(charts);
    lampSpans_.clear();
    range_.reset(session.fileLines.size());
    return true;
}

std::vector<std::string> LogDocument::sessionTitles() const {
    std::vector<std::string> titles;
    for (std::size_t at = 0; at < sessionCount(); ++at) titles.push_back(sessionTitle(*log20v_, at));
    return titles;
}

void LogDocument::press(ViewKey key, bool shift, bool control) {
    if (control && key == ViewKey::PageUp) {
        if (session_ > 0) showSession(session_ - 1);
    } else if (control && key == ViewKey::PageDown) {
        showSession(session_ + 1);
    } else {
        range_.press(key, shift);
    }
}

std::string LogDocument::readout() const {
    if (!isOpen())
        return "No log open: give one on the command line, open one from the File menu or drop one here.";
    if (range_.lines() == 0) {
        return is20v() ? "A 20V session with no values yet: identification " +
                             log20v_->sessions[session_].identification
                       : "A log with no lines yet.";
    }
    return is20v() ? cursorReadout20v(log20v_->sessions[session_], range_.cursorLine())
                   : cursorReadout(records_, range_.cursorLine());
}

std::string LogDocument::status() const {
    if (!isOpen()) return "";
    std::string text = is20v() ? linesText(*log20v_) : linesText(records_.size());
    if (sessionCount() > 1) text += "; shown: " + sessionTitle(*log20v_, session_);
    if (lastLineCut_) text += "; a line cut off by an unfinished write was left out";
    return text;
}

std::string LogDocument::title() const {
    return isOpen() ? fileName_ + " - " + kViewerName : kViewerName;
}
