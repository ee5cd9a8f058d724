// Parsing of the driver's command-line arguments; plain C++, no Windows headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace driver {

// A non-negative decimal number that fits 32 bits.
std::optional<std::uint32_t> parseNumber(const std::string& text);

// A WM_COMMAND wParam: decimal ("40001"), hexadecimal ("0x00019C42") or "high:low" ("1:40002").
std::optional<std::uint32_t> parseWParam(const std::string& text);

// A dialog answer by its Windows name: IDOK, IDYES or IDNO.
std::optional<int> parseAnswer(const std::string& text);

}  // namespace driver
