// A log file read from disk into the document a viewer shows, refused as the portable rules say when it
// cannot be opened, is far too large or is not a log; the message names the file.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "viewer/log_document.h"

std::optional<std::string> openLogFile(LogDocument& document, const QString& path);
