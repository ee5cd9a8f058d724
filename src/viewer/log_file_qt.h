// A log file's bytes, read whole through Qt, within the size a log can have.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

// Reads the file at `path` into `text`; gives the message for the user instead when it cannot.
std::optional<std::string> readLogFile(const QString& path, QByteArray& text);
