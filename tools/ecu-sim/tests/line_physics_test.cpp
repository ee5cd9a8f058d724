#include "line_physics.h"

#include <gtest/gtest.h>

#include <vector>

namespace ecusim {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct HeardCase {
    const char* name;
    std::uint8_t byte;
    std::uint32_t senderRate, receiverRate;
    Bytes heard;
};

const HeardCase kHeardCases[] = {
    {"same rate", 0x55, 4800, 4800, {0x55}},
    {"within 2 %", 0x8A, 7680, 7800, {0x8A}},
    {"a 4800-baud byte is a glitch to a 5-baud UART", 0x55, 4800, 5, {}},
    {"a 5-baud start bit is a run of framing errors at 4800", 0x10, 5, 4800, {0x00, 0x00}},
    {"7680 into 4800: a wrong byte", 0x01, 7680, 4800, {0xE0}},
    {"4800 into 7680: wrong bytes", 0x55, 4800, 7680, {0x92, 0xF2}},
};

TEST(LinePhysicsTest, AUartTakesAByteOnlyAtItsOwnRate) {
    for (const HeardCase& c : kHeardCases) {
        EXPECT_EQ(heardAs(c.byte, c.senderRate, c.receiverRate), c.heard) << c.name;
    }
}

TEST(LinePhysicsTest, UnderWine38400StandsForTheCustomRateTheEcuUses) {
    EXPECT_EQ(programRate(kWineCustomRate, 7680), 7680u);
    EXPECT_EQ(programRate(kWineCustomRate, 5), 5u);
    EXPECT_EQ(programRate(kWineCustomRate, 4800), kWineCustomRate) << "4800 reaches the pty as itself";
    EXPECT_EQ(programRate(4800, 7680), 4800u);
    EXPECT_EQ(programRate(7680, 5), 7680u);
}

TEST(LinePhysicsTest, AByteTakesTenBitTimes) {
    EXPECT_EQ(byteTime(5), std::chrono::seconds(2));
    EXPECT_EQ(byteTime(4800), std::chrono::microseconds(2083));
    EXPECT_EQ(byteTime(7680), std::chrono::microseconds(1302));
}

}  // namespace
}  // namespace ecusim
