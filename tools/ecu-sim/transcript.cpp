#include "transcript.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

namespace ecusim {

std::string transcriptLine(std::uint64_t micros, Direction direction, std::uint8_t byte) {
    char line[48];
    std::snprintf(line, sizeof line, "%" PRIu64 " %s %02x\n", micros,
                  direction == Direction::Received ? "rx" : "tx", static_cast<unsigned>(byte));
    return line;
}

Transcript::~Transcript() {
    if (file_ != nullptr) std::fclose(file_);
}

std::string Transcript::open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) return "cannot write the transcript " + path + ": " + std::strerror(errno);
    return {};
}

void Transcript::record(std::uint64_t micros, Direction direction, std::uint8_t byte) {
    if (file_ == nullptr) return;
    std::fputs(transcriptLine(micros, direction, byte).c_str(), file_);
    std::fflush(file_);
}

}  // namespace ecusim
