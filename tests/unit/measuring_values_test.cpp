// The measuring-value formulas of a 20V group block: one triple per formula, its value and unit.
#include "ecu20v/measuring_values.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FormulaCase {
    MeasuringTriple triple;
    double value;
    const char* unit;
};

TEST(MeasuringValues, DecodeEachTypeByItsFormula) {
    const FormulaCase cases[] = {
        {{0x01, 200, 45}, 1800, "/min"},
        {{0x02, 250, 100}, 50, "%"},
        {{0x03, 100, 45}, 9, "deg"},
        {{0x04, 100, 117}, 10, "deg BTDC"},
        {{0x04, 100, 137}, -10, "deg BTDC"},
        {{0x05, 10, 190}, 90, "deg C"},
        {{0x05, 10, 80}, -20, "deg C"},
        {{0x06, 0x5F, 0x80}, 12.16, "V"},
        {{0x07, 100, 120}, 120, "km/h"},
        {{0x08, 10, 7}, 7, ""},
        {{0x09, 50, 137}, 10, "deg"},
        {{0x0B, 100, 118}, 0.9, "lambda"},
        {{0x0C, 10, 150}, 1.5, "ohm"},
        {{0x0D, 10, 117}, -0.1, "mm"},
        {{0x0E, 100, 3}, 1.5, "bar"},
        {{0x0F, 10, 25}, 2.5, "ms"},
        {{0x12, 250, 100}, 1000, "mbar"},
        {{0x13, 100, 45}, 45, "l"},
        {{0x14, 128, 133}, 5, "%"},
        {{0x15, 100, 140}, 14, "V"},
        {{0x16, 100, 25}, 2.5, "ms"},
        {{0x17, 128, 100}, 50, "%"},
        {{0x18, 100, 20}, 2, "A"},
        {{0x19, 0x40, 0x01}, 320.0 / 180, "g/s"},
        {{0x1A, 40, 130}, 90, "deg C"},
        {{0x1B, 100, 138}, 10, "deg BTDC"},
        {{0x1C, 10, 15}, 5, ""},
        {{0x1E, 12, 3}, 3, "deg retard"},
        {{0x1F, 160, 32}, 2, ""},
        {{0x21, 200, 50}, 25, "%"},
        {{0x21, 0, 50}, 0, "%"},
        {{0x22, 100, 178}, 50, "kW"},
        {{0x23, 100, 12}, 12, "l/h"},
        {{0x2F, 2, 138}, 20, "ms"},
        {{0x31, 40, 25}, 25, "mg/stroke"},
        {{0x32, 100, 178}, 50, "mbar"},
        {{0x32, 0, 178}, 0, "mbar"},
        {{0x34, 50, 150}, 100, "Nm"},
        {{0x37, 200, 10}, 10, "s"},
    };
    for (const FormulaCase& c : cases) {
        const MeasuringValue value = decodeMeasuringValue(c.triple);
        const std::string label = "type " + std::to_string(c.triple.type);
        EXPECT_TRUE(value.known) << label;
        EXPECT_NEAR(value.value, c.value, 1e-9) << label;
        EXPECT_STREQ(value.unit, c.unit) << label;
    }
}

TEST(MeasuringValues, TypesWithoutANumberFormulaAreUnknown) {
    // A warm/cold flag, bit masks, two characters, a text index, a gap in the table, variable-length text,
    // and the types past the table's end.
    for (const std::uint8_t type : {0x00, 0x0A, 0x10, 0x11, 0x1D, 0x25, 0x3F, 0x5F, 0x76, 0xFF}) {
        EXPECT_FALSE(decodeMeasuringValue({type, 1, 2}).known) << "type " << int(type);
        EXPECT_EQ(findMeasuringFormula(type), nullptr) << "type " << int(type);
    }
}

TEST(MeasuringValues, ResolutionIsTheStepOfOneUnitOfB) {
    EXPECT_NEAR(measuringResolution(*findMeasuringFormula(0x01), 200), 40, 1e-9);
    EXPECT_NEAR(measuringResolution(*findMeasuringFormula(0x06), 0x5F), 0.095, 1e-9);
    EXPECT_NEAR(measuringResolution(*findMeasuringFormula(0x04), 100), 1, 1e-9);
    EXPECT_NEAR(measuringResolution(*findMeasuringFormula(0x1A), 40), 1, 1e-9);
}

}  // namespace
