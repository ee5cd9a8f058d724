#include "ecu20v/output_tests.h"

namespace {
constexpr std::uint8_t kNextOutputTest[] = {0x00};
}

OutputTestAnswer nextOutputTest(SerialLine& line, Kw1281Session& session) {
    const BlockAnswer answer =
        exchangeBlock(line, session, kOutputTestTitle, kNextOutputTest, Silence::Allowed);
    if (answer == BlockAnswer::Lost) return {OutputTestStep::Lost};
    if (answer == BlockAnswer::Silent) {
        return {acknowledge(line, session) ? OutputTestStep::Unsupported : OutputTestStep::Lost};
    }
    if (answer == BlockAnswer::Refused) return {OutputTestStep::Unsupported};
    const EcuBlock& block = session.received;
    if (block.title() == kAcknowledgeTitle) return {OutputTestStep::Ended};
    if (block.title() != kOutputTestAnswerTitle || block.data().size() < 2)
        return {OutputTestStep::Unsupported};
    const auto id = std::uint16_t(block.data()[0] * 256 + block.data()[1]);
    if (id == kOutputTestsEndId) return {OutputTestStep::Ended};
    return {OutputTestStep::Started, id};
}
