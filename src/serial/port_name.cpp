#include "serial/port_name.h"

#include <cstddef>
#include <cstdio>

namespace {

// \\.\COM takes 7 of the path's 11 characters, which leaves four for the port number.
constexpr std::size_t kMaxPortDigits = 4;

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool startsPortName(const char* text) {
    return upper(text[0]) == 'C' && upper(text[1]) == 'O' && upper(text[2]) == 'M' && isDigit(text[3]);
}

}  // namespace

bool portPathFromEntry(const char* entryText, char (&portPath)[12]) {
    for (const char* at = entryText; at[0] != '\0'; ++at) {
        // startsPortName stops at the first mismatch, so it never reads past the terminator.
        if (!startsPortName(at)) continue;
        std::size_t digits = 0;
        while (isDigit(at[3 + digits])) ++digits;
        if (digits > kMaxPortDigits) return false;
        std::snprintf(portPath, sizeof portPath, "\\\\.\\COM%.*s", int(digits), at + 3);
        return true;
    }
    return false;
}
