#include "ecu_model.h"

#include "command_table.h"

namespace ecusim {

EcuModel::EcuModel(LineFault fault, std::uint32_t slowMs, std::uint32_t seed)
    : fault_(fault), slowMs_(slowMs), random_(seed) {}

Reply EcuModel::respond(std::uint8_t request, const RegisterTable& registers) {
    Reply reply;
    if (fault_ != LineFault::NoEcho) reply.add(0, request);
    if (const CommandBehaviour* command = findCommand(request)) {
        answer(reply, 0, request);
        for (std::size_t i = 0; i < command->followUpCount; ++i) {
            answer(reply, command->followUps[i].delayMs, command->followUps[i].byte);
        }
    } else {
        answer(reply, 0, registers[request]);
    }
    return reply;
}

void EcuModel::answer(Reply& reply, std::uint32_t delayMs, std::uint8_t byte) {
    switch (fault_) {
        case LineFault::Silent:
            return;
        case LineFault::Garbage: {
            // Never the right byte by chance, so the answer is always wrong.
            std::uniform_int_distribution<int> offset(1, 255);
            reply.add(delayMs, static_cast<std::uint8_t>(byte + offset(random_)));
            return;
        }
        case LineFault::Slow:
            reply.add(delayMs + slowMs_, byte);
            return;
        case LineFault::None:
        case LineFault::NoEcho:
            reply.add(delayMs, byte);
            return;
    }
}

}  // namespace ecusim
