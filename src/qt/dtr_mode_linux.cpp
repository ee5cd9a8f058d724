#include "qt/dtr_mode_linux.h"

std::optional<bool> dtrLevelOnModeChange(std::uint8_t before, std::uint8_t after) {
    if (before == after || after > kDtrControlEnable) return std::nullopt;
    return after == kDtrControlEnable;
}
