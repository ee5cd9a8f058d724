#include "send_queue.h"

namespace ecusim {

bool SendQueue::push(Time due, std::uint8_t byte, std::uint32_t senderRate) {
    if (pending_.size() == capacity) return false;
    pending_.emplace(due, Outgoing{byte, senderRate});  // after any byte with an equal key
    return true;
}

std::optional<SendQueue::Time> SendQueue::nextDue() const {
    if (pending_.empty()) return std::nullopt;
    return pending_.begin()->first;
}

std::size_t SendQueue::popDue(Time now, std::span<Outgoing> out) {
    std::size_t count = 0;
    while (count < out.size() && !pending_.empty() && pending_.begin()->first <= now) {
        out[count++] = pending_.begin()->second;
        pending_.erase(pending_.begin());
    }
    return count;
}

}  // namespace ecusim
