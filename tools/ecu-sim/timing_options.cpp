#include "timing_options.h"

#include <charconv>

namespace ecusim {

bool isTimingOption(std::string_view option) {
    return option == "--answer-window-ms" || option == "--on-late" || option == "--keyword";
}

std::string parseTimingOption(std::string_view option, std::string_view value, EcuTiming& timing) {
    const std::string given = std::string(option) + " '" + std::string(value) + "'";
    if (option == "--on-late") {
        if (value == "repeat" || value == "idle") {
            timing.onLate = value == "repeat" ? OnLate::Repeat : OnLate::Idle;
            return {};
        }
        return "unknown " + given + " (one of: repeat, idle)";
    }
    if (option == "--keyword") {
        if (value == "3" || value == "6") {
            timing.keyword = value == "3" ? KeywordShape::ThreeBytes : KeywordShape::SixBytes;
            return {};
        }
        return "unknown " + given + " (one of: 3, 6)";
    }
    std::uint32_t ms = 0;
    const char* end = value.data() + value.size();
    const auto [stop, status] = std::from_chars(value.data(), end, ms);
    if (value.empty() || status != std::errc() || stop != end || ms == 0 || ms > kMaxAnswerWindowMs) {
        return std::string(option) + " wants a whole number of milliseconds, 1.." +
               std::to_string(kMaxAnswerWindowMs) + ", got '" + std::string(value) + "'";
    }
    timing.answerWindowMs = ms;
    return {};
}

}  // namespace ecusim
