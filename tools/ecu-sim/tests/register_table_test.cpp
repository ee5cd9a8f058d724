#include "register_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ecusim {
namespace {

struct ByteCase {
    const char* text;
    std::optional<std::uint8_t> expected;
};

class ParseByteTest : public testing::TestWithParam<ByteCase> {};

TEST_P(ParseByteTest, ReadsDecimalAndHexWithinOneByte) {
    EXPECT_EQ(parseByte(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseByteTest,
                         testing::Values(ByteCase{"0", 0}, ByteCase{"255", 255}, ByteCase{"17", 17},
                                         ByteCase{"0x0", 0}, ByteCase{"0xff", 255}, ByteCase{"0XAB", 0xAB},
                                         ByteCase{"007", 7}, ByteCase{"256", std::nullopt},
                                         ByteCase{"0x100", std::nullopt}, ByteCase{"", std::nullopt},
                                         ByteCase{"0x", std::nullopt}, ByteCase{"-1", std::nullopt},
                                         ByteCase{"+1", std::nullopt}, ByteCase{"12a", std::nullopt},
                                         ByteCase{"ff", std::nullopt}, ByteCase{" 1", std::nullopt},
                                         ByteCase{"99999999999", std::nullopt}));

TEST(ParseAssignmentTest, SplitsRegisterAndValue) {
    std::string error;
    const auto assignment = parseAssignment("0x71=200", error);
    ASSERT_TRUE(assignment.has_value()) << error;
    EXPECT_EQ(assignment->reg, 0x71);
    EXPECT_EQ(assignment->value, 200);
}

TEST(ParseAssignmentTest, RejectsMalformedTextWithAReason) {
    for (const char* text : {"15", "=1", "15=", "300=1", "15=0x1ff", "15=1=2", "a=b"}) {
        std::string error;
        EXPECT_FALSE(parseAssignment(text, error).has_value()) << text;
        EXPECT_NE(error.find(text), std::string::npos) << "the message names the bad text: " << error;
    }
}

TEST(RegisterTableTest, SetWordStoresHighByteFirst) {
    RegisterTable registers{};
    setWord(registers, SpeedPeriodHigh, 0x1234);
    EXPECT_EQ(registers[1], 0x12);
    EXPECT_EQ(registers[2], 0x34);
    EXPECT_EQ(registers[0], 0);
    EXPECT_EQ(registers[3], 0);
}

TEST(RegisterTableTest, WarmIdleIsAnEngineIdlingAt850RpmWithoutFaults) {
    const RegisterTable registers = warmIdleRegisters();
    const int speedPeriod = registers[SpeedPeriodHigh] * 256 + registers[SpeedPeriodLow];
    EXPECT_NEAR(30000000.0 / speedPeriod, 850.0, 1.0);
    EXPECT_EQ(registers[Fault1] | registers[Fault2] | registers[Fault3], 0);
}

}  // namespace
}  // namespace ecusim
