// The plain exchanges of the 16V diagnostic commands: reading a group of registers and sending a command
// code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "serial/register_exchange.h"
#include "serial/serial_line.h"

// What a diagnostic register reads when the ECU does not answer.
constexpr std::uint8_t kMissingDiagnosticByte = 0xFF;

// Reads the registers firstRegister, firstRegister + 1, ... in ascending order, one for each byte of
// `into`, storing each answer as it comes; a register that does not answer reads kMissingDiagnosticByte.
// Returns how many registers answered.
std::size_t readRegisterGroup(SerialLine& line, ExchangeObserver& activity, std::uint8_t firstRegister,
                              std::span<std::uint8_t> into);

// Sends one command code; true when the ECU answered it, whatever the answer.
bool sendCommandCode(SerialLine& line, ExchangeObserver& activity, std::uint8_t code);
