#include "scenario.h"

#include <gtest/gtest.h>

#include <vector>

namespace ecusim {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

RegisterTable livelyAt(milliseconds t) {
    return scenarioRegisters(Scenario::Lively, t, {});
}

int speedPeriod(const RegisterTable& r) {
    return r[SpeedPeriodHigh] * 256 + r[SpeedPeriodLow];
}
double rpm(const RegisterTable& r) {
    return 30000000.0 / speedPeriod(r);
}
bool faultShown(const RegisterTable& r) {
    return (r[Fault1] & 0x04) != 0 && (r[Fault3] & 0x02) != 0;
}

TEST(LivelyScenarioTest, StartsIdlingAt850Rpm) {
    const RegisterTable r = livelyAt(milliseconds(0));
    EXPECT_EQ(r[SpeedPeriodHigh], 0x89);  // 35294 = 30000000 / 850
    EXPECT_EQ(r[SpeedPeriodLow], 0xDE);
}

TEST(LivelyScenarioTest, RevSweepPeaksAt6500RpmAndReturnsToIdle) {
    double highest = 0;
    for (milliseconds t{0}; t <= seconds(20); t += milliseconds(50))
        highest = std::max(highest, rpm(livelyAt(t)));
    EXPECT_NEAR(highest, 6500.0, 2.0);
    EXPECT_NEAR(rpm(livelyAt(seconds(12))), 6500.0, 2.0);
    EXPECT_NEAR(rpm(livelyAt(seconds(17))), 850.0, 1.0);
    EXPECT_EQ(speedPeriod(livelyAt(seconds(32))), speedPeriod(livelyAt(seconds(12)))) << "the sweep repeats";
}

TEST(LivelyScenarioTest, EngineLoadFollowsTheRevs) {
    const RegisterTable idle = livelyAt(seconds(2));
    const RegisterTable peak = livelyAt(seconds(12));
    EXPECT_GT(peak[InjectorCountHigh] * 256 + peak[InjectorCountLow],
              idle[InjectorCountHigh] * 256 + idle[InjectorCountLow]);
    EXPECT_GT(peak[Advance], idle[Advance]);
    EXPECT_GT(peak[Pressure], idle[Pressure]);
    EXPECT_GT(peak[Throttle], idle[Throttle]);
    EXPECT_LT(peak[Vae], idle[Vae]);
}

TEST(LivelyScenarioTest, CoolantWarmsSteadilyFromColdTo90C) {
    // A falling sensor byte is a rising temperature: raw 142 reads 15 C, raw 44 reads 90 C.
    EXPECT_EQ(livelyAt(milliseconds(0))[WaterTemp], 142);
    int previous = 255;
    for (milliseconds t{0}; t <= seconds(300); t += milliseconds(500)) {
        const int raw = livelyAt(t)[WaterTemp];
        EXPECT_LE(raw, previous) << "at " << t.count() << " ms";
        previous = raw;
    }
    EXPECT_EQ(livelyAt(seconds(120))[WaterTemp], 44);
    EXPECT_EQ(livelyAt(seconds(300))[WaterTemp], 44);
}

TEST(LivelyScenarioTest, FaultComesAndGoesEveryFewSeconds) {
    EXPECT_FALSE(faultShown(livelyAt(milliseconds(0))));
    std::vector<milliseconds> appearances;
    bool shown = false;
    for (milliseconds t{0}; t <= seconds(30); t += milliseconds(100)) {
        const RegisterTable r = livelyAt(t);
        if (faultShown(r) && !shown) appearances.push_back(t);
        if (!faultShown(r)) {
            EXPECT_EQ(r[Fault1] | r[Fault3], 0) << "no half-shown fault at " << t.count();
        }
        shown = faultShown(r);
    }
    ASSERT_EQ(appearances.size(), 3u);
    EXPECT_EQ(appearances[1] - appearances[0], seconds(10));
    EXPECT_TRUE(faultShown(livelyAt(milliseconds(7000))));
    EXPECT_FALSE(faultShown(livelyAt(milliseconds(9500))));
}

TEST(ScenarioTest, AssignmentsWinOverTheLivelyScenario) {
    const RegisterAssignment pinned[] = {{WaterTemp, 0x50}, {SpeedPeriodHigh, 0}, {SpeedPeriodLow, 0}};
    for (milliseconds t{0}; t <= seconds(40); t += milliseconds(700)) {
        const RegisterTable r = scenarioRegisters(Scenario::Lively, t, pinned);
        EXPECT_EQ(r[WaterTemp], 0x50);
        EXPECT_EQ(speedPeriod(r), 0);
    }
}

TEST(ScenarioTest, FixedScenarioHoldsTheWarmIdleTableWithTheAssignments) {
    const RegisterAssignment pinned[] = {{113, 0xA5}, {29, 3}, {29, 4}};
    RegisterTable expected = warmIdleRegisters();
    expected[113] = 0xA5;
    expected[29] = 4;  // the later assignment wins
    for (milliseconds t : {milliseconds(0), milliseconds(12000), milliseconds(67000), milliseconds(600000)}) {
        EXPECT_EQ(scenarioRegisters(Scenario::Fixed, t, pinned), expected) << t.count();
    }
}

}  // namespace
}  // namespace ecusim
