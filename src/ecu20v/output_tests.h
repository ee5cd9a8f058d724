// The ECU's output-test sequence over a session: each request (title 04, data 00) starts the next actuator,
// which the ECU names with an F5 block and the actuator's id; an acknowledge, or an F5 with the end id, says
// the sequence is over. ECUs without output tests answer 0A, or nothing at all (kSilenceWaitMs); after
// silence the program keeps the session with an acknowledge at once.
#pragma once

#include <cstdint>

#include "ecu20v/kw1281_session.h"

constexpr std::uint8_t kOutputTestTitle = 0x04;
constexpr std::uint8_t kOutputTestAnswerTitle = 0xF5;
// The id of the F5 block that ends the sequence.
constexpr std::uint16_t kOutputTestsEndId = 0x0000;

enum class OutputTestStep {
    Started,      // an actuator runs: `id` names it
    Ended,        // the sequence is over
    Unsupported,  // the ECU takes no (further) output test: 0A each try, another title, or silence; the
                  // session goes on
    Lost,         // the session is lost
};

struct OutputTestAnswer {
    OutputTestStep step;
    std::uint16_t id = 0;
};

// Requests the next output test.
OutputTestAnswer nextOutputTest(SerialLine& line, Kw1281Session& session);
