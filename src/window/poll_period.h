// How often the main window's poll timer fires. Each tick reads the ECU once and writes one line of the
// data log, so a log line stands for this much time: the log viewer's time axis and the simulator's
// replay count in it too.
#pragma once

constexpr unsigned kPollPeriodMs = 500;
