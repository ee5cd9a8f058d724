// The 20V ECU's fault memory: the faults --faults-20v stores, read in fault blocks (title FC) and cleared.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ecusim {

struct StoredFault {
    std::uint16_t code;   // shown as five decimal digits, 00513 for 0x0201
    std::uint8_t status;  // bit 7: intermittent; bits 0-6: the kind
};

// The most faults the memory holds, and the most a fault block carries (four triples: twelve data bytes,
// as much as a block of the program's 16-byte buffer takes).
constexpr std::size_t kMaxStoredFaults = 32;
constexpr std::size_t kFaultsPerBlock = 4;

// What the memory holds without --faults-20v: a coolant sensor open or shorted to ground, and an
// intermittent lost signal of the intake temperature sender.
std::vector<StoredFault> defaultStoredFaults();

// Parses "CODE:STATUS,..." (CODE 0 to 65534 in decimal, STATUS 0 to 255 in decimal or 0x hex) or "none".
// Returns an error text, empty on success.
std::string parseStoredFaults(std::string_view text, std::vector<StoredFault>& into);

// The data of the fault blocks that list `faults`, in the order sent: three bytes a fault (code high,
// code low, status), kFaultsPerBlock a block; the one triple FF FF 88 for an empty memory.
std::vector<std::vector<std::uint8_t>> faultBlockData(const std::vector<StoredFault>& faults);

}  // namespace ecusim
