// The serial line the ECU is reached through: one port at a time, synchronous, no overlapped I/O.
//
// Contract, the same for every implementation:
// - Before open() succeeds, after a failed open() and after close(), every call but sleepMs fails at
//   once: the boolean calls return false, read and write report 0 bytes.
// - write() returns true when the driver accepted the bytes; `written` is the count it reports.
// - read() waits until `count` bytes have arrived or the read time-out (setCommTimeouts) runs out, and
//   reports in `received` how many bytes it stored, possibly 0. A time-out is not an error: read returns
//   true with `received` 0; only a failed call returns false. A read never blocks longer than that bound.
// - purgeReceive() drops whatever waits in the receive buffer (PURGE_RXABORT | PURGE_RXCLEAR).
// - sleepMs() pauses the caller, not alertable, and dispatches no window messages.
// - monotonicMs() reads a millisecond clock that only moves forward, whatever happens to the time of day,
//   and works whether or not a port is open. Its start is arbitrary; only differences count. Waits that
//   span several reads measure themselves with it, so they see the time the line really took.
#pragma once

#include <cstdint>
#include <string>

// Mirror of the Windows DCB record, field for field, under Windows' own names. openPort fills it from the
// driver and overwrites only the fields it sets; the Win32 line copies every field back, the Qt line the
// fields a serial port has on Linux.
struct LineSettings {
    std::uint32_t BaudRate = 0;
    bool fBinary = false;
    bool fParity = false;
    bool fOutxCtsFlow = false;
    bool fOutxDsrFlow = false;
    std::uint8_t fDtrControl = 0;
    bool fDsrSensitivity = false;
    bool fTXContinueOnXoff = false;
    bool fOutX = false;
    bool fInX = false;
    bool fErrorChar = false;
    bool fNull = false;
    std::uint8_t fRtsControl = 0;
    bool fAbortOnError = false;
    std::uint16_t XonLim = 0;
    std::uint16_t XoffLim = 0;
    std::uint8_t ByteSize = 0;
    std::uint8_t Parity = 0;
    std::uint8_t StopBits = 0;
    char XonChar = 0;
    char XoffChar = 0;
    char ErrorChar = 0;
    char EofChar = 0;
    char EvtChar = 0;

    bool operator==(const LineSettings&) const = default;
};

constexpr std::uint8_t kDtrControlDisable = 0;
constexpr std::uint8_t kRtsControlDisable = 0;
constexpr std::uint8_t kNoParity = 0;
constexpr std::uint8_t kOneStopBit = 0;

// Mirror of the Windows COMMTIMEOUTS record, in milliseconds.
struct PortTimeouts {
    std::uint32_t ReadIntervalTimeout = 0;
    std::uint32_t ReadTotalTimeoutMultiplier = 0;
    std::uint32_t ReadTotalTimeoutConstant = 0;
    std::uint32_t WriteTotalTimeoutMultiplier = 0;
    std::uint32_t WriteTotalTimeoutConstant = 0;

    bool operator==(const PortTimeouts&) const = default;
};

class SerialLine {
  public:
    virtual ~SerialLine() = default;

    // Opens the device at `path` for exclusive reading and writing. On failure returns false and puts the
    // system's own text for the error into `systemMessage`.
    virtual bool open(const char* path, std::string& systemMessage) = 0;
    // Closes the port if one is open; harmless otherwise.
    virtual void close() = 0;

    virtual bool getCommState(LineSettings& settings) = 0;
    // Returns false when the driver refuses the settings (a baud rate it cannot produce, for instance); the
    // port then keeps the settings it had.
    virtual bool setCommState(const LineSettings& settings) = 0;
    virtual bool getCommTimeouts(PortTimeouts& timeouts) = 0;
    virtual bool setCommTimeouts(const PortTimeouts& timeouts) = 0;

    // Recommends the sizes of the driver's receive and transmit queues, in bytes (SetupComm).
    virtual bool setupComm(std::uint32_t receiveQueue, std::uint32_t transmitQueue) = 0;
    // Raise and lower DTR (EscapeCommFunction with SETDTR, CLRDTR).
    virtual bool raiseDtr() = 0;
    virtual bool lowerDtr() = 0;
    // Holds the transmit line in the break state, low, until clearCommBreak lets it go back to idle, high
    // (SetCommBreak, ClearCommBreak).
    virtual bool setCommBreak() = 0;
    virtual bool clearCommBreak() = 0;

    virtual bool purgeReceive() = 0;
    virtual bool write(const std::uint8_t* data, std::uint32_t count, std::uint32_t& written) = 0;
    virtual bool read(std::uint8_t* data, std::uint32_t count, std::uint32_t& received) = 0;

    virtual void sleepMs(std::uint32_t milliseconds) = 0;
    virtual std::uint64_t monotonicMs() = 0;
};
