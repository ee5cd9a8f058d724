// DTR on Linux as Windows' serial driver keeps it: SetCommState sets DTR from the record's DTR mode only when
// the mode changes (DTR_CONTROL_ENABLE raises it, DTR_CONTROL_DISABLE lowers it); while the mode stays, DTR
// stays as the last raise or lower left it. The 20V NA wake-up raises DTR and then applies the settings
// again: DTR must not drop in between.
#pragma once

#include <cstdint>
#include <optional>

// The DTR mode of LineSettings::fDtrControl that keeps DTR raised, as Windows numbers it.
constexpr std::uint8_t kDtrControlEnable = 1;

// The level DTR takes when setCommState moves the DTR mode from `before` to `after`; nothing when DTR is
// left alone: the mode unchanged, or handshake, which Linux does not offer.
std::optional<bool> dtrLevelOnModeChange(std::uint8_t before, std::uint8_t after);
