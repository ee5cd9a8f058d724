#include "ecu20v/measuring_values.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Sorted by type. a is mostly a scale factor the ECU chooses, b the reading.
constexpr MeasuringFormula kFormulas[] = {
    {0x01, "/min", [](int a, int b) { return 0.2 * a * b; }},
    {0x02, "%", [](int a, int b) { return 0.002 * a * b; }},
    {0x03, "deg", [](int a, int b) { return 0.002 * a * b; }},
    {0x04, "deg BTDC", [](int a, int b) { return (b - 127) * a * -0.01; }},
    {0x05, "deg C", [](int a, int b) { return a * (b - 100) * 0.1; }},
    {0x06, "V", [](int a, int b) { return 0.001 * a * b; }},
    {0x07, "km/h", [](int a, int b) { return 0.01 * a * b; }},
    {0x08, "", [](int a, int b) { return 0.1 * a * b; }},
    {0x09, "deg", [](int a, int b) { return (b - 127) * 0.02 * a; }},
    {0x0B, "lambda", [](int a, int b) { return 1 + 0.0001 * a * (b - 128); }},
    {0x0C, "ohm", [](int a, int b) { return 0.001 * a * b; }},
    {0x0D, "mm", [](int a, int b) { return (b - 127) * 0.001 * a; }},
    {0x0E, "bar", [](int a, int b) { return 0.005 * a * b; }},
    {0x0F, "ms", [](int a, int b) { return 0.01 * a * b; }},
    {0x12, "mbar", [](int a, int b) { return 0.04 * a * b; }},
    {0x13, "l", [](int a, int b) { return 0.01 * a * b; }},
    {0x14, "%", [](int a, int b) { return (b - 128) * a / 128.0; }},
    {0x15, "V", [](int a, int b) { return 0.001 * a * b; }},
    {0x16, "ms", [](int a, int b) { return 0.001 * a * b; }},
    {0x17, "%", [](int a, int b) { return a * b / 256.0; }},
    {0x18, "A", [](int a, int b) { return 0.001 * a * b; }},
    {0x19, "g/s", [](int a, int b) { return (256.0 * b + a) / 180; }, ReadingByte::A},
    {0x1A, "deg C", [](int a, int b) { return static_cast<double>(b - a); }},
    {0x1B, "deg BTDC", [](int a, int b) { return (b - 128) * 0.01 * a; }},
    {0x1C, "", [](int a, int b) { return static_cast<double>(b - a); }},
    {0x1E, "deg retard", [](int a, int b) { return a * b / 12.0; }},
    {0x1F, "", [](int a, int b) { return a * b / 2560.0; }},
    {0x21, "%", [](int a, int b) { return a == 0 ? 0.0 : 100.0 * b / a; }},
    {0x22, "kW", [](int a, int b) { return (b - 128) * 0.01 * a; }},
    {0x23, "l/h", [](int a, int b) { return 0.01 * a * b; }},
    {0x2F, "ms", [](int a, int b) { return static_cast<double>((b - 128) * a); }},
    {0x31, "mg/stroke", [](int a, int b) { return 0.025 * a * b; }},
    {0x32, "mbar", [](int a, int b) { return a == 0 ? 0.0 : (b - 128) * 100.0 / a; }},
    {0x34, "Nm", [](int a, int b) { return (b - 50) * 0.02 * a; }},
    {0x37, "s", [](int a, int b) { return 0.005 * a * b; }},
};

}  // namespace

const MeasuringFormula* findMeasuringFormula(std::uint8_t type) {
    const auto found =
        std::lower_bound(std::begin(kFormulas), std::end(kFormulas), type,
                         [](const MeasuringFormula& row, std::uint8_t key) { return row.type < key; });
    return found != std::end(kFormulas) && found->type == type ? found : nullptr;
}

MeasuringValue decodeMeasuringValue(const MeasuringTriple& triple) {
    const MeasuringFormula* formula = findMeasuringFormula(triple.type);
    if (formula == nullptr) return {};
    return {true, formula->decode(triple.a, triple.b), formula->unit};
}

double measuringResolution(const MeasuringFormula& formula, std::uint8_t a) {
    if (formula.reading == ReadingByte::A) return std::fabs(formula.decode(a + 1, 0) - formula.decode(a, 0));
    return std::fabs(formula.decode(a, 129) - formula.decode(a, 128));
}

int measuringDecimals(const MeasuringFormula& formula, std::uint8_t a) {
    const double step = measuringResolution(formula, a);
    if (step <= 0 || step >= 1) return 0;
    // The tolerance keeps a step of a power of ten, computed a hair off, at its own decimals.
    return int(std::ceil(-std::log10(step) - 1e-9));
}
