#include "log/data_log.h"

#include "log/log_line.h"
#include "res/resource_ids.h"

namespace {

// Text mode: each line feed is stored as CR LF on Windows. The runtime's fopen lets other programs open
// the file while it is written.
constexpr const char* kLogOpenMode = "wt";
constexpr const char* kOpenFailedText = "Unable to open the log file...\nno data will be logged";
constexpr const char* kOpenFailedCaption = "File Error";

void markLogging(WindowServices& window, bool on) {
    window.checkMenuItem(IDM_LOGGING_ON, on);
    window.checkMenuItem(IDM_LOGGING_OFF, !on);
}

void writeThrough(std::FILE* file, const char* text) {
    std::fputs(text, file);
    std::fflush(file);
}

}  // namespace

DataLog::~DataLog() {
    closeAllStreams(*this);
}

void startLogging(DataLog& log, WindowServices& window) {
    if (log.loggingOn == 1) return;
    log.logFile = std::fopen(kLogFileName, kLogOpenMode);
    if (!log.logFile) {
        window.messageBox(BoxOwner::MainWindow, kOpenFailedText, kOpenFailedCaption, BoxButtons::Ok,
                          BoxIcon::Information);
        markLogging(window, false);
        log.loggingOn = 0;
        return;
    }
    char header[kLogLineCapacity];
    formatLogHeader(header);
    writeThrough(log.logFile, header);
    markLogging(window, true);
    log.loggingOn = 1;
}

void stopLogging(DataLog& log, WindowServices& window) {
    if (log.loggingOn == 0) return;
    markLogging(window, false);
    log.loggingOn = 0;
    closeAllStreams(log);
}

void writeLogLine(DataLog& log, const LiveValues& live, const FaultBytes& faults, const Gauges& gauges) {
    // A closed file is never written to, even when loggingOn was left set by the destroy handling.
    if (!log.logFile) return;
    char line[kLogLineCapacity];
    formatLogLine(line, live, faults, gauges);
    writeThrough(log.logFile, line);
}

void closeAllStreams(DataLog& log) {
    if (!log.logFile) return;
    std::fclose(log.logFile);
    log.logFile = nullptr;
}
