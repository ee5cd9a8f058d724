// A record of every byte on the line, one line per byte, written as it happens so that a test can follow
// it live: "<microseconds since start> <rx|tx> <byte in hex>", for example "123456 rx 01". Between them,
// what the ECU checked or decided: "<microseconds since start> note <text>".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace ecusim {

enum class Direction {
    Received,  // rx: from the program
    Sent,      // tx: to the program
};

std::string transcriptLine(std::uint64_t micros, Direction direction, std::uint8_t byte);
std::string transcriptNote(std::uint64_t micros, const std::string& text);

class Transcript {
  public:
    Transcript() = default;
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;
    ~Transcript();

    // Creates or truncates the file. Returns an error text, empty on success.
    std::string open(const std::string& path);

    // Appends and flushes one line; does nothing when no file is open.
    void record(std::uint64_t micros, Direction direction, std::uint8_t byte);
    void note(std::uint64_t micros, const std::string& text);

  private:
    void write(const std::string& line);

    std::FILE* file_ = nullptr;
};

}  // namespace ecusim
