// A wake-up one thread gives and another's event loop watches for: an eventfd. Its write happens before its
// read for every tool that checks threads, and no object crosses between them.
#pragma once

class WakeSignal {
  public:
    WakeSignal();  // ends the program with a message when the system has no eventfd left to give
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // The descriptor that turns readable once given, for the event loop to watch.
    int fd() const { return fd_; }
    // Gives the wake-up; from any thread.
    void give();
    // Takes every wake-up given so far, so that the descriptor is no longer readable.
    void take();

  private:
    int fd_;
};
