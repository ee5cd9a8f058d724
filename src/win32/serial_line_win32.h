// The serial line over a Windows COM port, synchronous I/O.
#pragma once

#include <windows.h>

#include "serial/serial_line.h"

// The translations between our mirrors and the Windows records, apart from the calls so that they can be
// tested on their own.
// The record to hand the driver: `driverState` with every field that LineSettings mirrors taken from
// `settings`; the reserved fields keep what the driver reported.
DCB dcbFor(const LineSettings& settings, const DCB& driverState);
LineSettings lineSettingsOf(const DCB& dcb);
COMMTIMEOUTS commTimeoutsOf(const PortTimeouts& timeouts);
PortTimeouts portTimeoutsOf(const COMMTIMEOUTS& record);
// EscapeCommFunction's function that raises (SETDTR) or lowers (CLRDTR) DTR.
DWORD dtrFunction(bool raise);

class Win32SerialLine : public SerialLine {
  public:
    bool open(const char* path, std::string& systemMessage) override;
    void close() override;
    bool getCommState(LineSettings& settings) override;
    bool setCommState(const LineSettings& settings) override;
    bool getCommTimeouts(PortTimeouts& timeouts) override;
    bool setCommTimeouts(const PortTimeouts& timeouts) override;
    bool setupComm(std::uint32_t receiveQueue, std::uint32_t transmitQueue) override;
    bool raiseDtr() override;
    bool lowerDtr() override;
    bool setCommBreak() override;
    bool clearCommBreak() override;
    bool purgeReceive() override;
    bool write(const std::uint8_t* data, std::uint32_t count, std::uint32_t& written) override;
    bool read(std::uint8_t* data, std::uint32_t count, std::uint32_t& received) override;
    void sleepMs(std::uint32_t milliseconds) override;
    std::uint64_t monotonicMs() override;

  private:
    // Null before the first open and after close(), INVALID_HANDLE_VALUE after a failed open: every call
    // then fails at once.
    HANDLE portHandle_ = nullptr;
    // The driver's record as last read, so the fields the program does not set go back unchanged.
    DCB driverState_{};
};
