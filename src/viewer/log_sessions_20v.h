// A 20V log holds one session after another, each from its identification line on (a session that links
// up again appends to the file), and each is read and shown apart.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "log/log_reader_20v.h"

struct Log20vSessions {
    std::vector<Log20vReading> sessions;  // in the file's order; empty when there is an error
    bool lastLineCut = false;
    std::optional<LogError> error;  // its line counted in the whole file
};

// Reads every session of a 20V log; each session's fileLines and any error count the file's lines.
Log20vSessions readLog20vSessions(std::string_view text);
