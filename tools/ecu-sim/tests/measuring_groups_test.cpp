// The 20V groups as the program reads them: each triple, decoded with the program's formula table, gives
// the scenario's reading to within half a step of its formula, with the reading's unit.
#include "ecu20v/measuring_groups.h"

#include <gtest/gtest.h>

#include <chrono>

namespace ecusim {
namespace {

struct Slot {
    int group;
    std::size_t position;
    double EngineReadings::*reading;
    const char* unit;
};

const Slot kSlots[] = {
    {1, 0, &EngineReadings::rpm, "/min"},
    {1, 1, &EngineReadings::coolantC, "deg C"},
    {1, 2, &EngineReadings::lambdaControlPercent, "%"},
    {1, 3, &EngineReadings::ignitionDeg, "deg BTDC"},
    {2, 1, &EngineReadings::loadPercent, "%"},
    {2, 2, &EngineReadings::injectionMs, "ms"},
    {2, 3, &EngineReadings::intakeC, "deg C"},
    {3, 2, &EngineReadings::throttleDeg, "deg"},
    {4, 1, &EngineReadings::batteryV, "V"},
    {5, 2, &EngineReadings::pressureMbar, "mbar"},
    {6, 2, &EngineReadings::knockRetardDeg, "deg retard"},
    {7, 1, &EngineReadings::lambda, "lambda"},
    {8, 2, &EngineReadings::batteryV, "V"},
};

TEST(MeasuringGroupsTest, EachValueDecodesToTheScenarioWithinHalfAStep) {
    // Idle when cold, the rev sweep rising and at its top, idle when warm.
    for (const int ms : {1000, 9500, 12000, 125000}) {
        const EngineReadings readings = livelyReadings(std::chrono::milliseconds(ms));
        for (const Slot& slot : kSlots) {
            SCOPED_TRACE(::testing::Message() << ms << " ms, group " << slot.group << "." << slot.position);
            const auto triples = measuringGroup(slot.group, readings);
            ASSERT_TRUE(triples);
            const MeasuringTriple& triple = (*triples)[slot.position];
            const MeasuringValue value = decodeMeasuringValue(triple);
            ASSERT_TRUE(value.known);
            EXPECT_STREQ(value.unit, slot.unit);
            const double halfStep = measuringResolution(*findMeasuringFormula(triple.type), triple.a) / 2;
            EXPECT_NEAR(value.value, readings.*slot.reading, halfStep + 1e-9);
        }
    }
}

TEST(MeasuringGroupsTest, TheScenarioMovesTheValues) {
    const EngineReadings idle = livelyReadings(std::chrono::milliseconds(1000));
    const EngineReadings top = livelyReadings(std::chrono::milliseconds(12000));
    EXPECT_NEAR(idle.rpm, 850, 1e-9);
    EXPECT_NEAR(top.rpm, 6500, 1e-9);
    EXPECT_LT(idle.coolantC, livelyReadings(std::chrono::milliseconds(130000)).coolantC);
    EXPECT_LT(idle.injectionMs, top.injectionMs);
    EXPECT_LT(idle.pressureMbar, top.pressureMbar);
    // The status bits go raw: b is the bits themselves (warm, idling), the type one without a number.
    const MeasuringTriple bits = (*measuringGroup(8, livelyReadings(std::chrono::milliseconds(125000))))[3];
    EXPECT_EQ(bits.b, 0x03);
    EXPECT_FALSE(decodeMeasuringValue(bits).known);
}

TEST(MeasuringGroupsTest, OnlyGroupsOneToEightExist) {
    const EngineReadings readings = livelyReadings(std::chrono::milliseconds(0));
    for (int group : {0, 9, 255}) EXPECT_FALSE(measuringGroup(group, readings)) << group;
    for (int group = 1; group <= 8; ++group) EXPECT_TRUE(measuringGroup(group, readings)) << group;
}

}  // namespace
}  // namespace ecusim
