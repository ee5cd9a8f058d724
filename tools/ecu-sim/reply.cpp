#include "reply.h"

namespace ecusim {

bool Reply::add(std::uint32_t delayMs, std::uint8_t byte) {
    if (count_ == capacity) {
        overflowed_ = true;
        return false;
    }
    items_[count_++] = Emission{delayMs, byte};
    return true;
}

}  // namespace ecusim
