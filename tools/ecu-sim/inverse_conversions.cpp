#include "inverse_conversions.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace ecusim {

namespace {

// What each single-byte register converts to, for every byte, with the given pressure sensor.
struct ByteTable {
    std::array<LiveValues, 256> values;

    explicit ByteTable(PressureSensor sensor) {
        for (int byte = 0; byte < 256; ++byte) {
            const auto b = std::uint8_t(byte);
            RawRegisters raw;
            raw.advanceRaw = raw.pressureRaw = raw.airTempRaw = raw.waterTempRaw = raw.throttleRaw =
                raw.voltsRaw = raw.injectionTimingRaw = raw.vaeRaw = b;
            values[byte] = convertLiveValues(raw, sensor);
        }
    }
};

const ByteTable& byteTable(PressureSensor sensor) {
    static const ByteTable na(PressureSensor::Na);
    static const ByteTable turbo(PressureSensor::Turbo);
    return sensor == PressureSensor::Na ? na : turbo;
}

// The byte whose value lies nearest to target; the lowest such byte on a tie.
std::uint8_t nearestByte(const ByteTable& table, float LiveValues::*field, float target) {
    int best = 0;
    for (int byte = 1; byte < 256; ++byte) {
        if (std::fabs(table.values[byte].*field - target) < std::fabs(table.values[best].*field - target))
            best = byte;
    }
    return std::uint8_t(best);
}

// The 16-bit register pair whose value lies nearest to target, from a first guess and its neighbours.
std::uint16_t nearestWord(float LiveValues::*field, float target, long guess,
                          void (*store)(RawRegisters&, std::uint16_t)) {
    std::uint16_t best = 0;
    float bestDistance = INFINITY;
    for (long word : {0L, guess - 1, guess, guess + 1}) {
        if (word < 0 || word > 0xFFFF) continue;
        RawRegisters raw;
        store(raw, std::uint16_t(word));
        const float distance = std::fabs(convertLiveValues(raw, PressureSensor::Na).*field - target);
        if (distance < bestDistance) {
            best = std::uint16_t(word);
            bestDistance = distance;
        }
    }
    return best;
}

void storeSpeedPeriod(RawRegisters& raw, std::uint16_t word) {
    raw.speedPeriodHigh = std::uint8_t(word >> 8);
    raw.speedPeriodLow = std::uint8_t(word & 0xFF);
}

void storeInjectorCount(RawRegisters& raw, std::uint16_t word) {
    raw.injectorCountHigh = std::uint8_t(word >> 8);
    raw.injectorCountLow = std::uint8_t(word & 0xFF);
}

long clampedRound(double value) {
    return std::lround(std::fmin(std::fmax(value, -1.0), 65536.0));
}

}  // namespace

RawRegisters nearestRawRegisters(const LiveValues& values, PressureSensor sensor) {
    const ByteTable& table = byteTable(sensor);
    RawRegisters raw;
    // rpm = 30000000 / period; injector ms = count x 4 / 1000.
    const long periodGuess = values.revs > 0.0f ? clampedRound(30000000.0 / values.revs) : 0;
    storeSpeedPeriod(raw, nearestWord(&LiveValues::revs, values.revs, periodGuess, storeSpeedPeriod));
    storeInjectorCount(raw, nearestWord(&LiveValues::injectorMs, values.injectorMs,
                                        clampedRound(values.injectorMs * 250.0), storeInjectorCount));
    raw.advanceRaw = nearestByte(table, &LiveValues::advance, values.advance);
    raw.pressureRaw = nearestByte(table, &LiveValues::pressure, values.pressure);
    raw.airTempRaw = nearestByte(table, &LiveValues::airTemp, values.airTemp);
    raw.waterTempRaw = nearestByte(table, &LiveValues::waterTemp, values.waterTemp);
    raw.throttleRaw = nearestByte(table, &LiveValues::throttle, values.throttle);
    raw.voltsRaw = nearestByte(table, &LiveValues::volts, values.volts);
    raw.injectionTimingRaw = nearestByte(table, &LiveValues::injectionTiming, values.injectionTiming);
    raw.vaeRaw = nearestByte(table, &LiveValues::vae, values.vae);
    return raw;
}

SensorGuess guessPressureSensor(std::span<const float> pressures) {
    SensorGuess guess{PressureSensor::Na, 0, 0};
    for (float pressure : pressures) {
        for (PressureSensor sensor : {PressureSensor::Na, PressureSensor::Turbo}) {
            const ByteTable& table = byteTable(sensor);
            const float given = table.values[nearestByte(table, &LiveValues::pressure, pressure)].pressure;
            if (given == pressure) ++(sensor == PressureSensor::Na ? guess.naMatches : guess.turboMatches);
        }
    }
    if (guess.turboMatches > guess.naMatches) guess.sensor = PressureSensor::Turbo;
    return guess;
}

}  // namespace ecusim
