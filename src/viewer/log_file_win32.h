// A log file's bytes, read whole through the system, within the size a log can have.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// Reads the file at `path` into `text`; gives the message for the user instead when it cannot.
std::optional<std::string> readLogFile(const std::string& path, std::string& text);

// The system's text for an error code, without its line end.
std::string systemErrorText(DWORD code);
