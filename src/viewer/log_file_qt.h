// A log file read from disk, a 16V or a 20V one as its first line says: its records or its 20V values, or the
// message that names the file, line and column at fault.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "log/log_reader.h"
#include "log/log_reader_20v.h"

struct LogFile {
    QString path;
    std::vector<LogRecord> records;
    std::optional<Log20vReading> log20v;  // set for a 20V log, whose values are there
    bool lastLineCut = false;
    QString error;  // empty when the file was read
};

LogFile readLogFile(const QString& path);

// What is said when a log read has no room in memory for its charts.
QString notEnoughMemoryToChart(const QString& path);
