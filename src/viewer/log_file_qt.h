// A log file read from disk: its records, or the message that names the file, line and column at fault.
#pragma once

#include <QString>
#include <vector>

#include "log/log_reader.h"

struct LogFile {
    QString path;
    std::vector<LogRecord> records;
    bool lastLineCut = false;
    QString error;  // empty when the file was read
};

LogFile readLogFile(const QString& path);
