// Message texts that show bytes in hexadecimal.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Marks the place of one byte in a message format.
constexpr const char* kHexByteField = "%2.2x";

// `format` with each kHexByteField replaced, in order, by the next byte as two lower-case hexadecimal
// digits (0x0A gives "0a"). A field with no byte left for it stays as it is; bytes beyond the last field
// are not shown.
std::string fillHexFormat(const char* format, std::span<const std::uint8_t> bytes);
