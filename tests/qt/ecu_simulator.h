// ecu-sim on a pseudo-terminal of its own, for one test: started with a link in a fresh directory and a
// transcript of every byte, ended when the test is over.
#pragma once

#include <sys/types.h>

#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

// One byte on the line as the transcript records it.
struct TranscriptByte {
    bool fromEcu;  // tx: the ECU sent it; rx: the program did
    std::uint8_t value;
};

class EcuSimulator {
  public:
    // Starts ecu-sim with `options` and waits until it reports ready; see ready().
    explicit EcuSimulator(const QStringList& options);
    ~EcuSimulator();

    // True once the link is in place; false when ecu-sim ended or never got ready.
    bool ready() const { return ready_; }
    // What ecu-sim printed, to explain a failure.
    QString output() const { return output_; }
    // The link to the pseudo-terminal, the device path a user would give.
    std::string link() const;
    // The bytes the program sent, in order, as the transcript's complete rx lines record them.
    std::vector<std::uint8_t> received() const;
    // Every byte either side sent, in order, as the transcript's complete rx and tx lines record them.
    std::vector<TranscriptByte> transcriptBytes() const;
    // What a 20V ECU checked and decided, in order, as the transcript's complete note lines record it.
    QStringList notes() const;

  private:
    // The transcript's complete lines, each split into its time, its kind and the rest.
    std::vector<QStringList> lines() const;

    QTemporaryDir dir_;
    pid_t pid_ = 0;  // 0 once it has ended
    QString output_;
    bool ready_ = false;
};
