// The log a viewer shows: read from a file's text (a 16V log, or a 20V log as its first line says, each of
// its sessions apart), the charts it gives, where the view and the cursor stand, and the texts around
// them. A bad file leaves the log shown before as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/log_reader.h"
#include "viewer/log_chart.h"
#include "viewer/log_sessions_20v.h"
#include "viewer/view_range.h"

// A ten-hour drive is about 15 MB; what is far larger cannot be a log and is not read into memory.
inline constexpr std::uint64_t kLargestLogBytes = std::uint64_t(512) * 1024 * 1024;

inline constexpr const char* kViewerName = "ecu-log-view";
inline constexpr const char* kBadLogCaption = "Not a log of engine details";
inline constexpr const char* kImageNotSavedCaption = "The image was not saved";

// "FILE: cannot be opened: why".
std::string cannotOpenMessage(std::string_view fileName, std::string_view why);
// "FILE: N MB is too large for a log of engine details" for a file over kLargestLogBytes; nothing else.
std::optional<std::string> sizeRefusal(std::string_view fileName, std::uint64_t bytes);
// "FILE: too large to chart in the memory there is".
std::string outOfMemoryMessage(std::string_view fileName);
// "ten charts and the lamp strip want at least W by H pixels", or "N charts ...".
std::string tooSmallMessage(std::size_t charts, bool lampStrip, int width, int height);

// One chart: its name, unit and scale, and the value on each line of the log (NaN where a line has none).
struct ChartSeries {
    std::string name;
    std::string units;
    int minValue = 0;
    int maxValue = 1;
    std::vector<float> values;
};

class LogDocument {
  public:
    // Reads the text of the file `fileName` in place of the log shown; gives the message for the user
    // instead when it is not a log, and keeps the log shown.
    std::optional<std::string> open(std::string_view fileName, std::string_view text);

    bool isOpen() const { return !fileName_.empty(); }
    bool is20v() const { return !sessions_.empty(); }
    std::size_t sessionCount() const { return sessions_.size(); }
    std::size_t session() const { return session_; }
    // Shows session `index` (of a 20V log) from its start; false when there is no such session.
    bool showSession(std::size_t index);

    const std::vector<ChartSeries>& charts() const { return charts_; }
    // The lit spans of each fault lamp, in the dashboard's order; none for a 20V log.
    const std::vector<std::vector<LineSpan>>& lampSpans() const { return lampSpans_; }

    ViewRange& range() { return range_; }
    const ViewRange& range() const { return range_; }

    // What the cursor reads out, or what to do while no log is open.
    std::string readout() const;
    // "N lines", the session, and a cut last line.
    std::string status() const;
    // "FILE - ecu-log-view", or the viewer's name alone.
    std::string title() const;

  private:
    void chart16v();

    std::string fileName_;
    bool lastLineCut_ = false;
    std::vector<LogRecord> records_;
    std::vector<Log20vReading> sessions_;
    std::size_t session_ = 0;
    std::vector<ChartSeries> charts_;
    std::vector<std::vector<LineSpan>> lampSpans_;
    ViewRange range_;
};
