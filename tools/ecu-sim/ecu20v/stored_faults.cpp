#include "ecu20v/stored_faults.h"

#include <charconv>

namespace ecusim {

namespace {

constexpr std::uint16_t kNoFaultsCode = 0xFFFF;
constexpr std::uint8_t kNoFaultsStatus = 0x88;

template <typename T>
bool parseNumber(std::string_view text, unsigned max, T& into) {
    int base = 10;
    if (text.size() > 2 && (text.substr(0, 2) == "0x" || text.substr(0, 2) == "0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, status] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || status != std::errc() || stop != end || value > max) return false;
    into = static_cast<T>(value);
    return true;
}

}  // namespace

std::vector<StoredFault> defaultStoredFaults() {
    return {{522, 0x1F}, {523, 0x83}};
}

std::string parseStoredFaults(std::string_view text, std::vector<StoredFault>& into) {
    std::vector<StoredFault> faults;
    if (text == "none") {
        into = faults;
        return {};
    }
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const std::size_t colon = item.find(':');
        StoredFault fault{};
        // The code is written as five decimal digits, so its leading zeros are no octal or hex prefix.
        const std::string_view code = item.substr(0, colon);
        if (colon == std::string_view::npos || code.starts_with("0x") ||
            !parseNumber(code, kNoFaultsCode - 1, fault.code) ||
            !parseNumber(item.substr(colon + 1), 255, fault.status)) {
            return "--faults-20v wants CODE:STATUS,... (code 0..65534 in decimal, status 0..255), or none; "
                   "got '" +
                   std::string(item) + "'";
        }
        if (faults.size() == kMaxStoredFaults) {
            return "--faults-20v takes at most " + std::to_string(kMaxStoredFaults) + " faults";
        }
        faults.push_back(fault);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    into = faults;
    return {};
}

std::vector<std::vector<std::uint8_t>> faultBlockData(const std::vector<StoredFault>& faults) {
    if (faults.empty()) return {{0xFF, 0xFF, kNoFaultsStatus}};
    std::vector<std::vector<std::uint8_t>> blocks;
    for (std::size_t i = 0; i < faults.size(); ++i) {
        if (i % kFaultsPerBlock == 0) blocks.emplace_back();
        const StoredFault& fault = faults[i];
        blocks.back().insert(blocks.back().end(),
                             {static_cast<std::uint8_t>(fault.code >> 8),
                              static_cast<std::uint8_t>(fault.code & 0xFF), fault.status});
    }
    return blocks;
}

}  // namespace ecusim
