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

std::string transcriptNote(std::uint64_t micros, const std::string& text) {
    return std::to_string(micros) + " note " + text + "\n";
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
    write(transcriptLine(micros, direction, byte));
}

void Transcript::note(std::uint64_t micros, const std::string& text) {
    write(transcriptNote(micros, text));
}

void Transcript::write(const std::string& line) {
    if (file_ == nullptr) return;
    std::fputs(line.c_str(), file_);
    std::fflush(file_);
}

}  // namespace ecusim
