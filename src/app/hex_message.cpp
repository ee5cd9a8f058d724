#include "app/hex_message.h"

#include <cstring>

std::string fillHexFormat(const char* format, std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const std::size_t fieldLength = std::strlen(kHexByteField);
    std::string text;
    std::size_t next = 0;
    for (const char* at = format; *at != '\0';) {
        if (next < bytes.size() && std::strncmp(at, kHexByteField, fieldLength) == 0) {
            text += kDigits[bytes[next] >> 4];
            text += kDigits[bytes[next] & 0x0F];
            ++next;
            at += fieldLength;
        } else {
            text += *at++;
        }
    }
    return text;
}
