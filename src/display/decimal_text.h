// Numbers with decimals as text, always with a decimal point: the gauges and the CSV log read the same
// whatever locale the process runs in (a comma locale would otherwise make the log's values split at the
// column separator).
#pragma once

#include <cstddef>

// The most decimals formatDecimal writes; more are taken as this many.
inline constexpr int kMaxDecimals = 17;

// Writes `value` with `decimals` digits after the point, the text printf's "%.*f" gives in the C locale, into
// `text`: at most `capacity` - 1 characters and a terminating null, the text cut, never overrun. Returns the
// number of characters written.
std::size_t formatDecimal(char* text, std::size_t capacity, double value, int decimals);
