// The system's dialogs that ask which log to open and where to save the view as PNG.
#pragma once

#include <windows.h>

#include <string>

// The path chosen, or nothing when the user cancelled.
std::string askLogToOpen(HWND owner);
// Offers the log's name with ".png" in place of ".csv"; the path chosen, or nothing.
std::string askPngToSave(HWND owner, const std::string& logPath);
