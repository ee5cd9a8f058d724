#include "args.h"

#include <cctype>
#include <cstdlib>

namespace driver {

namespace {

std::optional<std::uint32_t> parseInBase(const std::string& text, int base) {
    if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0]))) return std::nullopt;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text.c_str(), &end, base);
    if (*end != '\0' || value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<std::uint32_t> parseNumber(const std::string& text) {
    return parseInBase(text, 10);
}

std::optional<std::uint32_t> parseWParam(const std::string& text) {
    std::size_t colon = text.find(':');
    if (colon != std::string::npos) {
        auto high = parseNumber(text.substr(0, colon));
        auto low = parseNumber(text.substr(colon + 1));
        if (!high || !low || *high > 0xFFFF || *low > 0xFFFF) return std::nullopt;
        return (*high << 16) | *low;
    }
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return parseInBase(text.substr(2), 16);
    return parseNumber(text);
}

std::optional<int> parseAnswer(const std::string& text) {
    struct Answer {
        const char* name;
        int id;
    };
    // The values of IDOK, IDCANCEL, IDYES and IDNO in <winuser.h>.
    static constexpr Answer answers[] = {{"IDOK", 1}, {"IDCANCEL", 2}, {"IDYES", 6}, {"IDNO", 7}};
    for (const Answer& answer : answers)
        if (text == answer.name) return answer.id;
    return std::nullopt;
}

}  // namespace driver
