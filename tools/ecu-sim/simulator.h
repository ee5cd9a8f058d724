// The simulator at work on its line: reads what the program sends, asks the ECU model of the chosen engine
// for the reply and sends each byte of it when it is due, keeping the transcript.
#pragma once

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "ecu20v_model.h"
#include "ecu_model.h"
#include "send_queue.h"
#include "sim_options.h"
#include "transcript.h"

namespace ecusim {

class Replay;

class Simulator {
  public:
    // lineFd must be non-blocking. options, transcript and replay must outlive the simulator. With a
    // replay, the 16V ECU's registers come from it instead of the scenario.
    Simulator(const SimOptions& options, int lineFd, Transcript& transcript, Replay* replay = nullptr);

    // Waits at most maxWait for bytes from the program or for the next byte due to go out, then handles
    // what came and sends what is due. During the wait the signal mask is waitMask (null: unchanged), so
    // a signal blocked outside can end the wait. Returns an error text if the line failed, else empty.
    std::string step(std::chrono::milliseconds maxWait, const sigset_t* waitMask);

    // Time since the program's first byte reached the simulator; none before it.
    std::optional<std::chrono::milliseconds> sinceFirstRequest() const;
    // Goes on with a new line in place of the old one; what was still due to go out on the old one is lost.
    void attachLine(int lineFd);
    // A note in the transcript, at the time it is made.
    void note(const std::string& text);

  private:
    SendQueue::Time sinceStart() const;
    void receive(std::uint8_t request);
    void queueReply(SendQueue::Time receivedAt, const Reply& reply);
    void sendDue();
    // Puts the 16V fault in force once --fault-after-ms has passed since the first request.
    void startFaultWhenDue(SendQueue::Time now);

    const SimOptions& options_;
    int lineFd_;
    Transcript& transcript_;
    Replay* replay_;
    EcuModel model_;
    Ecu20vModel ecu20v_;
    SendQueue queue_;
    std::chrono::steady_clock::time_point start_;
    std::optional<SendQueue::Time> firstRequestAt_;
    bool faultStarted_;
};

}  // namespace ecusim
