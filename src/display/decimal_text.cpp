#include "display/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {
// The largest double has 309 digits before the point; a sign, the point and the decimals come on top.
constexpr std::size_t kLongestText = 1 + 309 + 1 + kMaxDecimals;
}  // namespace

std::size_t formatDecimal(char* text, std::size_t capacity, double value, int decimals) {
    if (capacity == 0) return 0;
    char full[kLongestText];
    const auto [end, error] = std::to_chars(full, full + sizeof full, value, std::chars_format::fixed,
                                            std::clamp(decimals, 0, kMaxDecimals));
    const std::size_t length = error == std::errc() ? std::min(std::size_t(end - full), capacity - 1) : 0;
    std::memcpy(text, full, length);
    text[length] = '\0';
    return length;
}
