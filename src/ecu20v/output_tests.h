// The ECU's output-test sequence over a session: each request (title 04, data 00) starts the next actuator,
// which the ECU names with an F5 block and the actuator's id; an acknowledge, or an F5 with the end id, says
// the sequence is over. ECUs without output tests answer 0A, or nothing at all.
#pragma once

#include <cstdint>

#include "ecu20v/kw1281_session.h"

constexpr std::uint8_t kOutputTestTitle = 0x04;
constexpr std::uint8_t kOutputTestAnswerTitle = 0xF5;
// The id of the F5 block that ends the sequence.
constexpr std::uint16_t kOutputTestsEndId = 0x0000;
// An ECU that says nothing this long after the request has no output tests.
constexpr std::uint32_t kOutputTestSilenceMs = 300;

enum class OutputTestStep {
    Started,      // an actuator runs: `id` names it
    Ended,        // the sequence is over
    Unsupported,  // the ECU has no output tests (0A, another title, or silence); the session goes on
    Lost,         // the session is lost
};

struct OutputTestAnswer {
    OutputTestStep step;
    std::uint16_t id = 0;
};

// Requests the next output test. `timeouts` are the line's settings, whose read time-out is shortened for
// the ECU's first byte only.
OutputTestAnswer nextOutputTest(SerialLine& line, PortTimeouts& timeouts, Kw1281Session& session);
