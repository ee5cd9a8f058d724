// The 20V ECU link: the block layer on the wire, the link-up steps, and the two commands with their boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/activity_lamp.h"
#include "app/command_dispatch.h"
#include "app/context.h"
#include "app/port_open.h"
#include "ecu20v/address_by_break.h"
#include "ecu20v/block_protocol.h"
#include "ecu20v/link_up.h"
#include "fakes/fake_device_list.h"
#include "fakes/fake_window_services.h"
#include "fakes/scripted_ecu20v.h"
#include "fakes/scripted_serial_line.h"
#include "fakes/test_context.h"
#include "serial/register_exchange.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kOpenReadTimeoutMs = 500;

Bytes complementsOf(const Bytes& bytes, std::size_t count) {
    Bytes made;
    for (std::size_t i = 0; i < count; ++i) made.push_back(std::uint8_t(~bytes[i]));
    return made;
}

Bytes bufferOf(const BlockState& state) {
    return Bytes(state.blockBuffer, state.blockBuffer + kBlockBufferSize);
}

// The first sixteen bytes of `block`, zero-filled: what blockBuffer holds after receiving it.
Bytes asBuffer(Bytes block) {
    block.resize(kBlockBufferSize, 0);
    return block;
}

// --- The block layer on the wire ---

// The ECU's side of one block that it sends: the first byte waits in the receive buffer, each further one
// comes after the program's answer to the one before.
void ecuSendsBlock(ScriptedSerialLine& line, const Bytes& block) {
    line.receiveStale({block[0]});
    auto next = std::make_shared<std::size_t>(1);
    line.peer = [block, next](std::uint8_t, std::vector<std::uint8_t>& reply) {
        if (*next < block.size()) reply.push_back(block[(*next)++]);
    };
}

Bytes dataBlock(std::uint8_t length, std::uint8_t counter, std::size_t dataBytes) {
    Bytes block{length, counter, 0xF6};
    for (std::size_t i = 0; i < dataBytes; ++i) block.push_back(std::uint8_t(0x30 + i));
    block.push_back(kBlockEnd);
    return block;
}

enum class Action { SendAcknowledge, Receive };

struct WireCase {
    const char* name;
    Action action;
    std::uint8_t counterBefore;
    Bytes ecuBlock;  // the block the ECU sends; empty: the ECU stays silent
    Bytes written;   // everything the program wrote
    std::size_t bytesRead;
    std::uint8_t counterAfter;
    Bytes buffer;
    std::uint64_t waitedMs;  // read time-outs run out
    bool whole = true;       // what the routine reports: every byte came
};

const Bytes kFullBlock = dataBlock(0x0F, 0x01, 12);
const Bytes kLongBlock = dataBlock(0x14, 0x01, 17);

const WireCase kWireCases[] = {
    {"acknowledge block with counter 5",
     Action::SendAcknowledge,
     5,
     {},
     {0x03, 0x05, 0x09, 0x03},
     7,
     5,
     asBuffer({0x03, 0x05, 0x09}),
     0},
    {"block of length 0x0F fills the whole buffer", Action::Receive, 0, kFullBlock,
     complementsOf(kFullBlock, 15), 31, 2, kFullBlock, 0},
    {"counter 0xFF wraps to 0",
     Action::Receive,
     7,
     {0x03, 0xFF, 0x09, 0x03},
     {0xFC, 0x00, 0xF6},
     7,
     0,
     asBuffer({0x03, 0xFF, 0x09, 0x03}),
     0},
    {"a block that never comes ends after its length byte's one time-out",
     Action::Receive,
     7,
     {},
     {},
     0,
     1,
     asBuffer({}),
     kOpenReadTimeoutMs,
     false},
    {"length 0x14: the excess is answered and dropped", Action::Receive, 0, kLongBlock,
     complementsOf(kLongBlock, 20), 41, 2, asBuffer(kLongBlock), 0},
};

TEST(BlockLayer, WireLevelCases) {
    for (const WireCase& c : kWireCases) {
        SCOPED_TRACE(c.name);
        ScriptedSerialLine line;
        line.driverTimeouts.ReadTotalTimeoutConstant = kOpenReadTimeoutMs;
        std::string unused;
        ASSERT_TRUE(line.open("\\\\.\\COM1", unused));
        BlockState state;
        state.blockCounter = c.counterBefore;
        for (std::uint8_t& b : state.blockBuffer) b = 0xEE;  // whatever the last block left

        if (c.action == Action::SendAcknowledge) {
            for (int b = 0; b < 256; ++b) line.answers[b] = std::uint8_t(~b);
            EXPECT_EQ(sendBlock(line, state, kAcknowledgeTitle, 0), c.whole);
            // The data positions are the caller's, left as they were.
            Bytes expected = c.buffer;
            for (std::size_t i = 3; i < expected.size(); ++i) expected[i] = 0xEE;
            EXPECT_EQ(bufferOf(state), expected);
        } else {
            if (c.ecuBlock.empty()) {
                line.silent = true;
            } else {
                ecuSendsBlock(line, c.ecuBlock);
            }
            EXPECT_EQ(receiveBlock(line, state), c.whole);
            EXPECT_EQ(bufferOf(state), c.buffer);
        }
        EXPECT_EQ(line.bytesSent(LineDirection::ToEcu), c.written);
        EXPECT_EQ(line.bytesSent(LineDirection::FromEcu).size(), c.bytesRead);
        EXPECT_EQ(state.blockCounter, c.counterAfter);
        EXPECT_EQ(line.nowMs, c.waitedMs);
    }
}

TEST(BlockLayer, ReceivedEndByteIsNotAnswered) {
    ScriptedSerialLine line;
    std::string unused;
    ASSERT_TRUE(line.open("\\\\.\\COM1", unused));
    const Bytes block{0x03, 0x01, 0x09, 0x03, 0x42};  // a byte after the block waits for whoever reads next
    ecuSendsBlock(line, block);
    BlockState state;
    receiveBlock(line, state);
    std::uint8_t next = 0;
    std::uint32_t count = 0;
    line.peer = nullptr;
    line.read(&next, 1, count);
    EXPECT_EQ(count, 0u) << "the byte after the end byte is only sent once the end byte is answered";
    EXPECT_EQ(line.bytesSent(LineDirection::ToEcu), (Bytes{0xFC, 0xFE, 0xF6}));
}

// --- The link-up steps ---

struct LinkUpTest : ::testing::Test, TestContext {
    ScriptedEcu20v ecu;

    LinkUpTest() {
        app.baudRate = 7680;
        line.driverTimeouts.ReadTotalTimeoutConstant = 0;
        std::snprintf(app.portPath, sizeof app.portPath, "\\\\.\\COM1");
        openPort(ctx, app.baudRate);
        ecu.attachTo(line);
    }

    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const RecordedBox& box : window.boxes) texts.push_back(box.caption + ": " + box.text);
        return texts;
    }

    // What the program wrote at `baudRate`.
    Bytes writtenAt(std::uint32_t baudRate) const {
        Bytes found;
        for (const LineByte& b : line.transcript) {
            if (b.direction == LineDirection::ToEcu && b.baudRate == baudRate) found.push_back(b.value);
        }
        return found;
    }
};

Bytes acknowledgeBlock(std::uint8_t counter) {
    return {0x03, counter, 0x09, 0x03};
}

TEST_F(LinkUpTest, TurboTakesThreeBlocksOfTwelveAcknowledgedAndAFourthLeftUnacknowledged) {
    ecu.blocks = ScriptedEcu20v::identificationBlocks(5);
    runCommand(ctx, 40005);

    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"20v/vt: Initialising comms to ECU", "5 baud rx: got 1 chars",
                                        "ID response: Engine ID code: 55 01 8a c3 2e f0"}));
    for (const RecordedBox& box : window.boxes) {
        EXPECT_EQ(box.owner, BoxOwner::MainWindow);
        EXPECT_EQ(box.buttons, BoxButtons::Ok);
        EXPECT_EQ(box.icon, BoxIcon::Information);
    }
    EXPECT_EQ(writtenAt(kAddressBaudRate), Bytes{kEcuAddress});
    EXPECT_EQ(ecu.keywordComplements, Bytes{0x75});
    EXPECT_EQ(ecu.programBlocks,
              (std::vector<Bytes>{acknowledgeBlock(2), acknowledgeBlock(4), acknowledgeBlock(6)}));
    // Every byte of the four blocks but the end bytes answered with its complement, and nothing after.
    Bytes answers;
    for (int i = 0; i < 4; ++i) {
        const Bytes c = complementsOf(ecu.blocks[i], 15);
        answers.insert(answers.end(), c.begin(), c.end());
    }
    EXPECT_EQ(ecu.blockAnswers, answers);
    EXPECT_EQ(line.transcript.back().direction, LineDirection::FromEcu);
    EXPECT_EQ(line.transcript.back().value, kBlockEnd);
    EXPECT_EQ(bufferOf(app.blockState), ecu.blocks[3]);
    EXPECT_EQ(app.blockState.blockCounter, 8);

    // The line is left as the link-up set it: 4800 baud, 64-byte queues, 2000 ms reads, DTR untouched.
    EXPECT_EQ(app.lineSettings.BaudRate, kLinkBaudRate);
    EXPECT_EQ(line.driverSettings.BaudRate, kLinkBaudRate);
    EXPECT_EQ(line.driverTimeouts.ReadTotalTimeoutConstant, kLinkReadTimeoutMs);
    EXPECT_EQ(app.portTimeouts.ReadTotalTimeoutConstant, kLinkReadTimeoutMs);
    EXPECT_EQ(line.appliedQueueSizes.size(), 2u);
    EXPECT_EQ(line.appliedQueueSizes.back(), (std::array<std::uint32_t, 2>{64, 64}));
    EXPECT_FALSE(line.dtrRaised);
}

// One log of box and line events: the whole exchange, from the address byte to the last block, runs
// before the boxes that tell of it, with no pause but the address byte's own two seconds.
TEST_F(LinkUpTest, TheWholeExchangeRunsAtLineSpeedBeforeTheBoxes) {
    ecu.keywordAnswer = {0x55, 0x01, 0x8A};
    ecu.blocks = {dataBlock(0x0F, 0x01, 12), dataBlock(0x0F, 0x03, 12), dataBlock(0x0F, 0x05, 12),
                  dataBlock(0x03, 0x07, 0)};
    line.events = &window.events;
    runCommand(ctx, 40005);

    const std::vector<std::string>& events = window.events;
    const auto box = [&](const char* caption) {
        return std::find(events.begin(), events.end(), std::string("box:") + caption) - events.begin();
    };
    const auto firstWrite = std::find(events.begin(), events.end(), "write:10") - events.begin();
    const auto lastRead = std::find(events.rbegin(), events.rend(), "read").base() - events.begin();
    EXPECT_LT(box("20v/vt"), firstWrite);
    EXPECT_EQ(box("5 baud rx"), lastRead);
    EXPECT_EQ(box("ID response"), lastRead + 1);
    EXPECT_EQ(events.size(), std::size_t(lastRead + 2));
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.rfind("sleep", 0) == 0; }),
              0);
    EXPECT_EQ(window.boxes.back().text, "Engine ID code: 55 01 8a 00 00 00");

    // 4800 baud as soon as the echo came: the ECU's answer is read at the link's rate.
    for (const LineByte& b : line.transcript) {
        if (b.direction == LineDirection::FromEcu && b.value != kEcuAddress) {
            EXPECT_EQ(b.baudRate, kLinkBaudRate);
        }
    }
    // The echo two seconds after the address byte; the complement of the last key byte once the gap
    // after it has passed with no further byte.
    const auto at = [&](LineDirection direction, std::uint8_t value) {
        return std::find_if(line.transcript.begin(), line.transcript.end(),
                            [&](const LineByte& b) { return b.direction == direction && b.value == value; })
            ->atMs;
    };
    EXPECT_EQ(at(LineDirection::FromEcu, kEcuAddress), 10 * 1000 / kAddressBaudRate);
    EXPECT_EQ(at(LineDirection::ToEcu, 0x75) - at(LineDirection::FromEcu, 0x8A), kKeyByteGapMs);
    EXPECT_EQ(ecu.programBlocks,
              (std::vector<Bytes>{acknowledgeBlock(2), acknowledgeBlock(4), acknowledgeBlock(6)}));
}

TEST_F(LinkUpTest, TurboWithASilentEcuWaitsForTheEchoThenOneReadTimeOut) {
    line.silent = true;
    line.events = &window.events;
    runCommand(ctx, 40005);
    // The echo comes when the address byte's ten bits have gone out; the keyword answer never does.
    EXPECT_EQ(window.events,
              (std::vector<std::string>{"title:Tarvik EMU Monitor V0.3 - 20V Turbo", "box:20v/vt",
                                        "setup:64,64", "write:10", "read", "setup:64,64", "read",
                                        "box:5 baud rx", "box:ID response"}));
    EXPECT_EQ(line.nowMs, 10 * 1000 / kAddressBaudRate + kLinkReadTimeoutMs);
    EXPECT_EQ(window.boxes[1].text, "got 1 chars");
    EXPECT_EQ(window.boxes.back().text, "Engine ID code: 00 00 00 00 00 00");
    EXPECT_EQ(line.bytesSent(LineDirection::ToEcu), Bytes{kEcuAddress}) << "no answer: it stops";
}

struct KeywordCase {
    const char* name;
    Bytes keywordAnswer;
    const char* shown;
    bool answered;  // the complement goes out and the blocks follow
};

const KeywordCase kKeywordCases[] = {
    {"three bytes, the common ECU", {0x55, 0x01, 0x8A}, "55 01 8a 00 00 00", true},
    {"six bytes", {0x55, 0x01, 0x8A, 0xC3, 0x2E, 0xF0}, "55 01 8a c3 2e f0", true},
    {"four bytes", {0x55, 0x01, 0x8A, 0xC3}, "55 01 8a c3 00 00", true},
    {"two bytes", {0x55, 0x01}, "55 01 00 00 00 00", false},
    {"no sync byte first", {0x54, 0x01, 0x8A}, "54 01 8a 00 00 00", false},
};

TEST_F(LinkUpTest, KeywordAnswersOfEachShape) {
    for (const KeywordCase& c : kKeywordCases) {
        SCOPED_TRACE(c.name);
        ScriptedEcu20v fresh;
        fresh.keywordAnswer = c.keywordAnswer;
        fresh.blocks = ScriptedEcu20v::identificationBlocks(4);
        fresh.attachTo(line);
        window.boxes.clear();
        runCommand(ctx, 40005);
        EXPECT_EQ(window.boxes.back().text, std::string("Engine ID code: ") + c.shown);
        EXPECT_EQ(fresh.keywordComplements, c.answered ? Bytes{0x75} : Bytes{});
        EXPECT_EQ(fresh.programBlocks.size(), c.answered ? 3u : 0u);
    }
}

TEST_F(LinkUpTest, ReadKeywordAnswerClearsWhatTheBufferHeldBefore) {
    KeywordAnswer answer;
    answer.fill(0xAB);
    line.receiveStale({0x11, 0x22});
    EXPECT_EQ(readKeywordAnswer(line, app.portTimeouts, answer), 2u);
    EXPECT_EQ(answer, (KeywordAnswer{0x11, 0x22, 0, 0, 0, 0}));
}

TEST_F(LinkUpTest, BlockWithLengthBelowThreeWrapsTheCountAndEndsTheLoop) {
    ecu.blocks = {{0x02, 0x01, 0x03}, dataBlock(0x0F, 0x03, 12), dataBlock(0x0F, 0x05, 12)};
    runCommand(ctx, 40005);
    EXPECT_EQ(ecu.programBlocks, std::vector<Bytes>{acknowledgeBlock(2)});
    EXPECT_EQ(bufferOf(app.blockState), ecu.blocks[1]) << "one more block, unacknowledged";
}

// The first read of the identification exchange that gets nothing ends it, whatever was announced: the
// window answers again after one read time-out.
struct SilenceCase {
    const char* name;
    std::vector<Bytes> blocks;  // what the ECU sends before it falls silent
    Bytes writtenAfterComplement;
};

const SilenceCase kSilenceCases[] = {
    {"silent after the keyword answer", {}, {}},
    {"a stray length byte 0xFF, then silence", {{0xFF}}, {0x00}},
    {"silent in the middle of the first block", {{0x0F, 0x01, 0xF6}}, {0xF0, 0xFE, 0x09}},
    {"silent after the first block", {dataBlock(0x0F, 0x01, 12)}, {}},
};

TEST_F(LinkUpTest, AnEcuFallingSilentEndsTheExchangeAfterOneReadTimeOut) {
    for (const SilenceCase& c : kSilenceCases) {
        SCOPED_TRACE(c.name);
        ScriptedEcu20v fresh;
        fresh.blocks = c.blocks;
        fresh.attachTo(line);
        line.transcript.clear();
        runCommand(ctx, 40005);
        Bytes expected{kEcuAddress, 0x75};
        if (c.name == kSilenceCases[3].name) {
            const Bytes answers = complementsOf(c.blocks[0], 15);
            expected.insert(expected.end(), answers.begin(), answers.end());
            expected.insert(expected.end(), 0x03);  // the acknowledge block's length, then nothing comes
        }
        expected.insert(expected.end(), c.writtenAfterComplement.begin(), c.writtenAfterComplement.end());
        EXPECT_EQ(line.bytesSent(LineDirection::ToEcu), expected);
        const std::uint64_t lastByteMs = line.transcript.back().atMs;
        EXPECT_LE(line.nowMs - lastByteMs, kLinkReadTimeoutMs);
        EXPECT_EQ(window.boxes.size() % 3, 0u);
    }
}

TEST_F(LinkUpTest, EcuSendingOnlyBlocksWithoutDataIsAcknowledgedAtMostThirtyTimes) {
    for (int i = 0; i < 40; ++i) ecu.blocks.push_back({0x03, std::uint8_t(1 + 2 * i), 0x09, 0x03});
    runCommand(ctx, 40005);
    EXPECT_EQ(ecu.programBlocks.size(), 30u);
    EXPECT_EQ(ecu.programBlocks.back(), acknowledgeBlock(60));
    EXPECT_EQ(app.blockState.blockBuffer[1], 61) << "one more block received, unacknowledged";
}

TEST_F(LinkUpTest, SecondLinkUpAddressesTheEcuAgainAndCountsBlocksAfresh) {
    ecu.blocks = ScriptedEcu20v::identificationBlocks(4);
    runCommand(ctx, 40005);
    ecu.programBlocks.clear();
    window.boxes.clear();
    runCommand(ctx, 40005);
    EXPECT_EQ(ecu.addressBytes, 2);
    EXPECT_EQ(window.boxes.size(), 3u);
    EXPECT_EQ(ecu.programBlocks,
              (std::vector<Bytes>{acknowledgeBlock(2), acknowledgeBlock(4), acknowledgeBlock(6)}));
}

TEST_F(LinkUpTest, TurboWithoutAPortShowsItsThreeBoxesAndStops) {
    line.close();
    runCommand(ctx, 40005);
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"20v/vt: Initialising comms to ECU", "5 baud rx: got 0 chars",
                                        "ID response: Engine ID code: 00 00 00 00 00 00"}));
    EXPECT_EQ(app.engineType, Engine20vTurbo);
}

TEST_F(LinkUpTest, AddressByteGoesOutByBreakWhenTheDriverRefusesFiveBaud) {
    line.refusedBaudRates = {5};
    line.silent = true;
    std::vector<std::string> events;
    line.events = &events;
    const std::uint64_t start = line.nowMs;
    runCommand(ctx, 40005);

    // 0x10 as 8N1, least significant bit first: start 0, bits 0 0 0 0 1 0 0 0, stop 1; 200 ms a bit.
    const bool expectedLow[] = {true, true, true, true, true, false, true, true, true, false};
    ASSERT_EQ(line.breakChanges.size(), 10u);
    std::vector<std::string> expectedEvents{"setup:64,64"};
    for (std::size_t bit = 0; bit < 10; ++bit) {
        SCOPED_TRACE(bit);
        EXPECT_EQ(line.breakChanges[bit].on, expectedLow[bit]);
        EXPECT_EQ(line.breakChanges[bit].atMs, start + kBreakBitMs * bit);
        expectedEvents.push_back(expectedLow[bit] ? "break:on" : "break:off");
        // Each bit's time in a sleep that ends 20 ms early and the rest waited on the clock.
        expectedEvents.push_back("sleep:180");
        expectedEvents.insert(expectedEvents.end(), 20, "sleep:0");
    }
    // What the interface made of the break is dropped; then at once 4800 baud and the keyword answer.
    expectedEvents.insert(expectedEvents.end(), {"purge", "setup:64,64", "read"});
    EXPECT_EQ(events, expectedEvents);
    EXPECT_TRUE(line.bytesSent(LineDirection::ToEcu).empty()) << "no byte is written for the address";
    EXPECT_EQ(line.appliedTimeouts.back().ReadTotalTimeoutConstant, kLinkReadTimeoutMs);
    EXPECT_EQ(window.boxes[1].text, "got 0 chars");
    EXPECT_EQ(line.driverSettings.BaudRate, kLinkBaudRate) << "4800 baud for the answer as ever";
}

TEST(AddressByBreak, SendsEachByteAsTenBitsOfTwoHundredMilliseconds) {
    ScriptedSerialLine line;
    std::string unused;
    ASSERT_TRUE(line.open("\\\\.\\COM1", unused));
    sendByteByBreak(line, 0xA5);  // 1010 0101: bits from the least significant 1 0 1 0 0 1 0 1
    const bool expectedLow[] = {true, false, true, false, true, true, false, true, false, false};
    ASSERT_EQ(line.breakChanges.size(), 10u);
    for (std::size_t bit = 0; bit < 10; ++bit) {
        EXPECT_EQ(line.breakChanges[bit].on, expectedLow[bit]) << bit;
        EXPECT_EQ(line.breakChanges[bit].atMs, kBreakBitMs * bit) << bit;
    }
    EXPECT_EQ(line.nowMs, 10 * kBreakBitMs) << "the stop bit is held its whole time too";
}

namespace {

// A line whose sleeps wake late, as on a system timer that ticks every 15.6 ms: each sleep takes what it
// asked plus the next of `lateness` in turn.
class LateWakingLine : public ScriptedSerialLine {
  public:
    explicit LateWakingLine(std::vector<std::uint32_t> lateness) : lateness_(std::move(lateness)) {}
    // A sleep of 0 only gives the processor up: it does not wait for the timer's tick.
    void sleepMs(std::uint32_t milliseconds) override {
        ScriptedSerialLine::sleepMs(milliseconds == 0 ? 0
                                                      : milliseconds + lateness_[next_++ % lateness_.size()]);
    }

  private:
    std::vector<std::uint32_t> lateness_;
    std::size_t next_ = 0;
};

}  // namespace

TEST(AddressByBreak, EveryEdgeKeepsItsTimeFromTheStartBitHoweverLateSleepsWake) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> lateness;
        std::uint64_t toleranceMs;
    };
    // The last milliseconds are waited on the clock, so a sleep's lateness up to that span moves no edge.
    const Case kCases[] = {
        {"every sleep 15 ms late", {15}, 1},
        {"lateness changing between 0 and 19 ms", {19, 0, 7, 16, 3, 12, 19, 19, 1, 9}, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LateWakingLine line(c.lateness);
        std::string unused;
        ASSERT_TRUE(line.open("\\\\.\\COM1", unused));
        line.nowMs = 1000;
        sendByteByBreak(line, kEcuAddress);
        ASSERT_EQ(line.breakChanges.size(), 10u);
        const std::uint64_t start = line.breakChanges[0].atMs;
        EXPECT_EQ(start, 1000u) << "the start bit goes at once";
        for (std::size_t bit = 1; bit < 10; ++bit) {
            const std::uint64_t due = start + kBreakBitMs * bit;
            EXPECT_NEAR(double(line.breakChanges[bit].atMs), double(due), double(c.toleranceMs)) << bit;
        }
        EXPECT_NEAR(double(line.nowMs), double(start + 10 * kBreakBitMs), double(c.toleranceMs))
            << "the stop bit is held its whole time";
    }
}

TEST_F(LinkUpTest, FiveBaudAcceptedSendsNoBreak) {
    ecu.blocks = ScriptedEcu20v::identificationBlocks(4);
    runCommand(ctx, 40005);
    EXPECT_TRUE(line.breakChanges.empty());
}

TEST_F(LinkUpTest, NaRaisesDtrWritesTheWakeUpByteAndTitlesTheWindowWithTheResult) {
    line.peer = nullptr;  // the NA answers its wake-up byte with a byte of its own
    line.answers[kWakeUpByte] = 0x55;
    std::vector<std::string> events;
    line.events = &events;
    runCommand(ctx, 40004);
    ASSERT_EQ(window.titles.size(), 2u);
    EXPECT_EQ(window.titles[0], "Tarvik EMU Monitor V0.3 - 20V NA");
    EXPECT_EQ(window.titles[1], "1 returned");
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_EQ(events, (std::vector<std::string>{"setup:64,64", "dtr:on", "write:33", "sleep:2000",
                                                "setup:64,64", "dtr:on", "read"}));
    EXPECT_EQ(writtenAt(kLinkBaudRate), Bytes{kWakeUpByte});
    EXPECT_EQ(line.bytesSent(LineDirection::FromEcu), (Bytes{kWakeUpByte, 0x55})) << "echo and answer read";
    EXPECT_TRUE(line.dtrRaised);
    EXPECT_EQ(line.driverTimeouts.ReadTotalTimeoutConstant, kOpenReadTimeoutMs)
        << "the NA keeps the time-out";
    EXPECT_EQ(line.nowMs, kSettleMs + kOpenReadTimeoutMs) << "fewer than six bytes: the read waits it out";
}

TEST_F(LinkUpTest, NaWithoutAPortTitlesTheWindowZeroReturned) {
    line.close();
    runCommand(ctx, 40004);
    EXPECT_EQ(window.titles.back(), "0 returned");
}

TEST_F(LinkUpTest, Choosing16vAfterA20vCommandPutsBackTheLineThatOpeningThePortSet) {
    const LineSettings openedSettings = line.driverSettings;
    const PortTimeouts openedTimeouts = line.driverTimeouts;
    ASSERT_EQ(openedSettings.BaudRate, 7680u);
    ASSERT_EQ(openedTimeouts.ReadTotalTimeoutConstant, kOpenReadTimeoutMs);
    ecu.blocks = ScriptedEcu20v::identificationBlocks(4);
    for (int link20v : {40004, 40005}) {
        for (int choose16v : {40002, 40003}) {
            SCOPED_TRACE(std::to_string(link20v) + " then " + std::to_string(choose16v));
            runCommand(ctx, link20v);
            ASSERT_EQ(line.driverSettings.BaudRate, kLinkBaudRate);
            runCommand(ctx, choose16v);
            EXPECT_EQ(line.driverSettings, openedSettings);
            EXPECT_EQ(line.driverTimeouts, openedTimeouts);
            EXPECT_FALSE(line.dtrRaised);

            // A 16V exchange with no answer now goes at 7680 baud and gives up after 500 ms.
            line.peer = nullptr;
            const std::uint64_t before = line.nowMs;
            readRegister(line, lamp, 0x01, 0xAA);
            EXPECT_EQ(line.transcript.back().baudRate, 7680u);
            EXPECT_EQ(line.nowMs - before, 10 + kOpenReadTimeoutMs);
            ecu.attachTo(line);
        }
    }
}

}  // namespace
