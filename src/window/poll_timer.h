// The poll timer: while it runs, the program's tick comes every kPollPeriodMs, one at a time.
#pragma once

class PollTimer {
  public:
    virtual void startPollTimer() = 0;
    virtual void stopPollTimer() = 0;

  protected:
    ~PollTimer() = default;
};
