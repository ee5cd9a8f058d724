#include "ecu20v/kw1281_session.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "ecu20v/measuring_groups.h"
#include "hex_byte.h"

namespace ecusim {

namespace {

const std::string kIdentification[] = {"ECU-SIM 20V ", "TURBO ENGINE", "CODING 00001", "SHOP 00000  "};
const std::string kIdentificationLongFirst[] = {"ECU-SIM 20V TURBO", "TURBO ENGINE", "CODING 00001",
                                                "SHOP 00000  "};
// Boost pressure control valve, fuel pump relay, canister purge valve, idle air valve.
constexpr std::uint16_t kOutputTests[] = {1262, 1247, 1249, 1250};

const SessionBlock kAcknowledgeBlock{title::kAcknowledge, {}};
const SessionBlock kRefuseBlock{title::kRefuse, {}};

std::string fiveDigits(std::uint16_t code) {
    char text[6];
    std::snprintf(text, sizeof text, "%05u", static_cast<unsigned>(code));
    return text;
}

}  // namespace

std::span<const std::string> identificationTexts(Link20vFault fault) {
    if (fault == Link20vFault::LongBlock) return kIdentificationLongFirst;
    return kIdentification;
}

std::span<const std::uint16_t> outputTestIds() {
    return kOutputTests;
}

Kw1281Session::Kw1281Session(Link20vFault fault, std::vector<StoredFault> faults, bool engineOff)
    : fault_(fault), faults_(std::move(faults)), engineOff_(engineOff) {}

SessionBlock Kw1281Session::start() {
    requests_ = 0;
    nextOutputTest_ = 0;
    std::vector<SessionBlock> blocks;
    for (const std::string& text : identificationTexts(fault_)) {
        blocks.push_back({title::kIdentification, {text.begin(), text.end()}});
    }
    return list(std::move(blocks));
}

bool Kw1281Session::identifying() const {
    return !listing_.empty() && listing_.front().title == title::kIdentification;
}

SessionBlock Kw1281Session::list(std::vector<SessionBlock> blocks) {
    listing_.assign(blocks.begin() + 1, blocks.end());
    last_ = blocks.front();
    return last_;
}

SessionAnswer Kw1281Session::answer(const SessionBlock& request, std::uint64_t sinceStartMs) {
    if (fault_ == Link20vFault::Nak && ++requests_ % kNakEvery == 0) {
        return {kRefuseBlock, "every fifth block refused (--fault nak): 0a"};
    }
    SessionAnswer answer = answerRequest(request, sinceStartMs);
    if (answer.block) last_ = *answer.block;
    return answer;
}

SessionAnswer Kw1281Session::answerRequest(const SessionBlock& request, std::uint64_t sinceStartMs) {
    const std::vector<std::uint8_t>& data = request.data;
    switch (request.title) {
        case title::kAcknowledge:
            if (listing_.empty()) return {kAcknowledgeBlock, {}};
            last_ = listing_.front();
            listing_.pop_front();
            return {last_, {}};
        case title::kRefuse:
            return {last_, "refused by the program: the last block again"};
        case title::kEndSession:
            listing_.clear();
            return {std::nullopt, {}};
        default:
            break;
    }
    // Any other request ends a listing still under way.
    listing_.clear();
    switch (request.title) {
        case title::kIdentify:
            return {start(), "identification again"};
        case title::kReadGroup: {
            if (data.size() != 1) break;
            EngineReadings readings = livelyReadings(std::chrono::milliseconds(sinceStartMs));
            // A standing engine: no revs, no load, no injection; the rest as the scenario has it.
            if (engineOff_) readings.rpm = readings.loadPercent = readings.injectionMs = 0;
            const auto triples = measuringGroup(data[0], readings);
            if (!triples) return {kRefuseBlock, "group " + std::to_string(data[0]) + " not offered: 0a"};
            SessionBlock block{title::kGroupValues, {}};
            SessionBlock raw{title::kRawValues, {}};
            for (const MeasuringTriple& triple : *triples) {
                block.data.insert(block.data.end(), {triple.type, triple.a, triple.b});
                raw.data.push_back(triple.b);
            }
            if (fault_ == Link20vFault::RawGroups) return {raw, "raw values (--fault raw-groups)"};
            return {block, {}};
        }
        case title::kReadFaults: {
            std::vector<SessionBlock> blocks;
            for (auto& blockData : faultBlockData(faults_)) blocks.push_back({title::kFaults, blockData});
            return {list(std::move(blocks)), std::to_string(faults_.size()) + " faults stored"};
        }
        case title::kClearFaults:
            faults_.clear();
            return {kAcknowledgeBlock, "fault memory cleared"};
        case title::kOutputTest: {
            const std::span<const std::uint16_t> ids = outputTestIds();
            if (nextOutputTest_ == ids.size()) {
                nextOutputTest_ = 0;
                return {kAcknowledgeBlock, "output tests done"};
            }
            const std::uint16_t id = ids[nextOutputTest_++];
            return {SessionBlock{title::kOutputTestId,
                                 {static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id & 0xFF)}},
                    "output test " + fiveDigits(id) + " running"};
        }
        default:
            break;
    }
    return {kRefuseBlock, "title " + hex(request.title) + " not offered: 0a"};
}

}  // namespace ecusim
