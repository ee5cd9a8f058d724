#include "ecu20v_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ecusim {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint8_t complement(std::uint8_t byte) {
    return static_cast<std::uint8_t>(~byte);
}

// The program's side of the line: sends one byte at a time and keeps what the ECU said after each echo.
class ProgramSide {
  public:
    explicit ProgramSide(Ecu20vModel& ecu) : ecu_(ecu) {}

    // Sends `byte` and returns the ECU's bytes that follow the echo.
    Bytes send(std::uint8_t byte) {
        const Step20v step = ecu_.receive(byte, nowMs);
        if (!step.note.empty()) notes.push_back(step.note);
        const auto emissions = step.reply.emissions();
        EXPECT_FALSE(emissions.empty());
        if (emissions.empty()) return {};
        EXPECT_EQ(emissions[0].byte, byte) << "the cable echoes every byte first";
        EXPECT_EQ(emissions[0].delayMs, 0u);
        Bytes answer;
        for (std::size_t i = 1; i < emissions.size(); ++i) {
            answer.push_back(emissions[i].byte);
            lastDelays.push_back(emissions[i].delayMs);
        }
        nowMs += 2;
        return answer;
    }

    // Answers the ECU's block whose first byte has come, byte by byte with complements, up to its end
    // byte, and returns it as on the wire.
    Bytes receiveBlock(std::uint8_t firstByte) {
        Bytes block{firstByte};
        while (block.size() < std::size_t(block[0]) + 1u) {
            const Bytes next = send(complement(block.back()));
            EXPECT_EQ(next.size(), 1u);
            if (next.size() != 1) return block;
            block.push_back(next[0]);
        }
        return block;
    }

    // Sends the acknowledge block with `counter`; returns the ECU's bytes after each byte.
    std::vector<Bytes> acknowledge(std::uint8_t counter) {
        std::vector<Bytes> answers;
        for (std::uint8_t byte : {std::uint8_t(3), counter, std::uint8_t(9), std::uint8_t(3)}) {
            answers.push_back(send(byte));
        }
        return answers;
    }

    std::uint64_t nowMs = 1000;
    std::vector<std::string> notes;
    std::vector<std::uint32_t> lastDelays;

  private:
    Ecu20vModel& ecu_;
};

Bytes keywordAnswer(std::size_t count) {
    return Bytes(kKeywordAnswer.begin(), kKeywordAnswer.begin() + count);
}

Bytes identificationBlock(std::uint8_t counter, const std::string& text) {
    Bytes block{std::uint8_t(text.size() + 3), counter, 0xF6};
    block.insert(block.end(), text.begin(), text.end());
    block.push_back(0x03);
    return block;
}

// Runs a whole link-up as the program does it and returns the blocks received.
std::vector<Bytes> linkUp(ProgramSide& program) {
    EXPECT_EQ(program.send(kAddressByte), keywordAnswer(6));
    Bytes next = program.send(complement(kKeywordAnswer[2]));
    std::vector<Bytes> blocks;
    while (next.size() == 1) {
        blocks.push_back(program.receiveBlock(next[0]));
        if (blocks.size() == identificationTexts(Link20vFault::None).size()) break;
        const auto answers = program.acknowledge(std::uint8_t(blocks.back()[1] + 1));
        next = answers.back();
    }
    return blocks;
}

TEST(Ecu20vModelTest, NaAnswersTheWakeUpByteOnly) {
    Ecu20vModel ecu(Engine::Ecu20vNa, Link20vFault::None);
    ProgramSide program(ecu);
    EXPECT_EQ(program.send(kAddressByte), Bytes{});
    EXPECT_EQ(program.send(0x01), Bytes{});
    EXPECT_EQ(program.send(kWakeUpByte), Bytes(kWakeUpAnswer.begin(), kWakeUpAnswer.end()));
    EXPECT_EQ(program.notes, std::vector<std::string>{"wake-up byte 33 answered"});
}

TEST(Ecu20vModelTest, TurboIdentifiesItselfInAcknowledgedBlocksWithAlternatingCounters) {
    Ecu20vModel ecu(Engine::Ecu20vTurbo, Link20vFault::None);
    ProgramSide program(ecu);
    const std::vector<Bytes> blocks = linkUp(program);
    const auto texts = identificationTexts(Link20vFault::None);
    ASSERT_EQ(blocks.size(), 4u);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i], identificationBlock(std::uint8_t(1 + 2 * i), texts[i])) << i;
    }
    EXPECT_EQ(program.notes, (std::vector<std::string>{
                                 "address byte 10 answered: 55 01 8a c3 2e f0",
                                 "keyword complement 75 ok",
                                 "identification block counter 01 sent",
                                 "acknowledge block counter 02 answers 01 ok",
                                 "identification block counter 03 sent",
                                 "acknowledge block counter 04 answers 03 ok",
                                 "identification block counter 05 sent",
                                 "acknowledge block counter 06 answers 05 ok",
                                 "identification block counter 07 sent, the last",
                             }));
    // Done: the next byte is an address byte again.
    EXPECT_EQ(program.send(kAddressByte), keywordAnswer(6));
}

TEST(Ecu20vModelTest, KeywordAnswerComesAfterTheAddressByteHasSettled) {
    Ecu20vModel ecu(Engine::Ecu20vTurbo, Link20vFault::None);
    ProgramSide program(ecu);
    program.send(kAddressByte);
    ASSERT_EQ(program.lastDelays.size(), 6u);
    EXPECT_GE(program.lastDelays.front(), kKeywordDelayMs);
    for (std::size_t i = 1; i < 6; ++i) EXPECT_GT(program.lastDelays[i], program.lastDelays[i - 1]);
}

TEST(Ecu20vModelTest, AnswersEachAcknowledgeByteButTheEndWithItsComplement) {
    Ecu20vModel ecu(Engine::Ecu20vTurbo, Link20vFault::None);
    ProgramSide program(ecu);
    program.send(kAddressByte);
    const Bytes first = program.receiveBlock(program.send(complement(kKeywordAnswer[2])).at(0));
    const auto answers = program.acknowledge(std::uint8_t(first[1] + 1));
    EXPECT_EQ(answers[0], Bytes{0xFC});
    EXPECT_EQ(answers[1], Bytes{0xFD});
    EXPECT_EQ(answers[2], Bytes{0xF6});
    EXPECT_EQ(answers[3], Bytes{15}) << "after the end byte, the next block's length";
}

TEST(Ecu20vModelTest, FaultsShapeTheAnswer) {
    {
        Ecu20vModel ecu(Engine::Ecu20vTurbo, Link20vFault::Silent);
        ProgramSide program(ecu);
        EXPECT_EQ(program.send(kAddressByte), Bytes{});
    }
    {
        Ecu20vModel ecu(Engine::Ecu20vNa, Link20vFault::Silent);
        ProgramSide program(ecu);
        EXPECT_EQ(program.send(kWakeUpByte), Bytes{});
    }
    {
        Ecu20vModel ecu(Engine::Ecu20vTurbo, Link20vFault::ShortAnswer);
        ProgramSide program(ecu);
        EXPECT_EQ(program.send(kAddressByte), keywordAnswer(3));
    }
    {
        Ecu20vModel ecu(Engine::Ecu20vTurbo, Link20vFault::LongBlock);
        ProgramSide program(ecu);
        program.send(kAddressByte);
        const Bytes first = program.receiveBlock(program.send(complement(kKeywordAnswer[2])).at(0));
        EXPECT_EQ(first, identificationBlock(1, "ECU-SIM 20V TURBO"));
        EXPECT_EQ(first[0], 20);
        EXPECT_EQ(program.acknowledge(2).back(), Bytes{15}) << "the program stayed in step: the next block";
    }
}

struct BrokenLink {
    const char* name;
    // Plays the program up to the fault; returns the byte whose answer shows whether the ECU went on.
    void (*play)(ProgramSide& program);
    const char* notePart;
};

const BrokenLink kBrokenLinks[] = {
    {"wrong keyword complement", [](ProgramSide& p) { p.send(kAddressByte), p.send(0x8A); },
     "link dropped: keyword complement 8a, expected 75"},
    {"wrong complement of a block byte",
     [](ProgramSide& p) {
         p.send(kAddressByte);
         p.send(complement(kKeywordAnswer[2]));
         p.send(0x0F);  // the length itself instead of its complement
     },
     "link dropped: complement 0f of 0f, expected f0"},
    {"acknowledge block with the block's own counter",
     [](ProgramSide& p) {
         p.send(kAddressByte);
         const Bytes first = p.receiveBlock(p.send(complement(kKeywordAnswer[2])).at(0));
         p.acknowledge(first[1]);
     },
     "link dropped: acknowledge block counter 01, expected 02"},
    {"a data block instead of an acknowledgement",
     [](ProgramSide& p) {
         p.send(kAddressByte);
         p.receiveBlock(p.send(complement(kKeywordAnswer[2])).at(0));
         for (std::uint8_t byte : {4, 2, 9, 0x55, 3}) p.send(byte);
     },
     "is no acknowledge block"},
    {"silence in the middle of a block",
     [](ProgramSide& p) {
         p.send(kAddressByte);
         p.send(complement(kKeywordAnswer[2]));
         p.nowMs += 2 * kLinkTimeoutMs;
         p.send(0xF0);
     },
     "link dropped: nothing from the program for"},
};

TEST(Ecu20vModelTest, ABrokenExchangeDropsTheLinkAndANewAddressByteStartsAfresh) {
    for (const BrokenLink& broken : kBrokenLinks) {
        Ecu20vModel ecu(Engine::Ecu20vTurbo, Link20vFault::None);
        ProgramSide program(ecu);
        broken.play(program);
        ASSERT_FALSE(program.notes.empty()) << broken.name;
        EXPECT_NE(program.notes.back().find(broken.notePart), std::string::npos)
            << broken.name << ": " << program.notes.back();
        EXPECT_EQ(program.send(0x55), Bytes{}) << broken.name << ": the ECU says nothing more";
        EXPECT_EQ(linkUp(program).size(), 4u) << broken.name;
    }
}

TEST(Ecu20vModelTest, ARepeatedAddressByteWhileWaitingForTheComplementRestarts) {
    Ecu20vModel ecu(Engine::Ecu20vTurbo, Link20vFault::ShortAnswer);
    ProgramSide program(ecu);
    program.send(kAddressByte);
    EXPECT_EQ(program.send(kAddressByte), keywordAnswer(3));
}

TEST(Ecu20vModelTest, ThePauseForTheProgramsBoxesIsNoTimeOut) {
    // The program shows a box between the keyword answer and its complement, and the ECU waits for it.
    Ecu20vModel ecu(Engine::Ecu20vTurbo, Link20vFault::None);
    ProgramSide program(ecu);
    program.send(kAddressByte);
    program.nowMs += 60000;
    EXPECT_EQ(program.send(complement(kKeywordAnswer[2])), Bytes{15});
}

}  // namespace
}  // namespace ecusim
