#include "win32/serial_line_win32.h"

namespace {

// Every DCB field that LineSettings mirrors, under the name both records share.
// clang-format off
#define LINE_SETTINGS_FIELDS(X)                                                                   \
    X(BaudRate) X(fBinary) X(fParity) X(fOutxCtsFlow) X(fOutxDsrFlow) X(fDtrControl)              \
    X(fDsrSensitivity) X(fTXContinueOnXoff) X(fOutX) X(fInX) X(fErrorChar) X(fNull)               \
    X(fRtsControl) X(fAbortOnError) X(XonLim) X(XoffLim) X(ByteSize) X(Parity) X(StopBits)        \
    X(XonChar) X(XoffChar) X(ErrorChar) X(EofChar) X(EvtChar)
// clang-format on

std::string systemErrorText(DWORD code) {
    char* buffer = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text = buffer ? buffer : "";
    LocalFree(buffer);
    return text;
}

}  // namespace

DCB dcbFor(const LineSettings& s, const DCB& driverState) {
    DCB dcb = driverState;
    dcb.DCBlength = sizeof dcb;
#define COPY_TO_DCB(field) dcb.field = s.field;
    LINE_SETTINGS_FIELDS(COPY_TO_DCB)
#undef COPY_TO_DCB
    return dcb;
}

LineSettings lineSettingsOf(const DCB& dcb) {
    LineSettings s;
#define COPY_FROM_DCB(field) s.field = static_cast<decltype(s.field)>(dcb.field);
    LINE_SETTINGS_FIELDS(COPY_FROM_DCB)
#undef COPY_FROM_DCB
    return s;
}

COMMTIMEOUTS commTimeoutsOf(const PortTimeouts& t) {
    return {t.ReadIntervalTimeout, t.ReadTotalTimeoutMultiplier, t.ReadTotalTimeoutConstant,
            t.WriteTotalTimeoutMultiplier, t.WriteTotalTimeoutConstant};
}

PortTimeouts portTimeoutsOf(const COMMTIMEOUTS& c) {
    return {c.ReadIntervalTimeout, c.ReadTotalTimeoutMultiplier, c.ReadTotalTimeoutConstant,
            c.WriteTotalTimeoutMultiplier, c.WriteTotalTimeoutConstant};
}

DWORD dtrFunction(bool raise) {
    return raise ? SETDTR : CLRDTR;
}

bool Win32SerialLine::open(const char* path, std::string& systemMessage) {
    portHandle_ = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (portHandle_ != INVALID_HANDLE_VALUE) return true;
    systemMessage = systemErrorText(GetLastError());
    return false;
}

void Win32SerialLine::close() {
    if (portHandle_ != nullptr && portHandle_ != INVALID_HANDLE_VALUE) CloseHandle(portHandle_);
    // The system hands the value out again: kept, it would reach whatever is opened next.
    portHandle_ = nullptr;
}

bool Win32SerialLine::getCommState(LineSettings& s) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(portHandle_, &dcb)) return false;
    driverState_ = dcb;
    s = lineSettingsOf(dcb);
    return true;
}

bool Win32SerialLine::setCommState(const LineSettings& s) {
    DCB dcb = dcbFor(s, driverState_);
    return SetCommState(portHandle_, &dcb);
}

bool Win32SerialLine::getCommTimeouts(PortTimeouts& t) {
    COMMTIMEOUTS c{};
    if (!GetCommTimeouts(portHandle_, &c)) return false;
    t = portTimeoutsOf(c);
    return true;
}

bool Win32SerialLine::setCommTimeouts(const PortTimeouts& t) {
    COMMTIMEOUTS c = commTimeoutsOf(t);
    return SetCommTimeouts(portHandle_, &c);
}

bool Win32SerialLine::setupComm(std::uint32_t receiveQueue, std::uint32_t transmitQueue) {
    return SetupComm(portHandle_, receiveQueue, transmitQueue);
}

bool Win32SerialLine::raiseDtr() {
    return EscapeCommFunction(portHandle_, dtrFunction(true));
}

bool Win32SerialLine::lowerDtr() {
    return EscapeCommFunction(portHandle_, dtrFunction(false));
}

bool Win32SerialLine::setCommBreak() {
    return SetCommBreak(portHandle_);
}

bool Win32SerialLine::clearCommBreak() {
    return ClearCommBreak(portHandle_);
}

bool Win32SerialLine::purgeReceive() {
    return PurgeComm(portHandle_, PURGE_RXABORT | PURGE_RXCLEAR);
}

bool Win32SerialLine::write(const std::uint8_t* data, std::uint32_t count, std::uint32_t& written) {
    DWORD done = 0;
    const BOOL ok = WriteFile(portHandle_, data, count, &done, nullptr);
    written = done;
    return ok;
}

bool Win32SerialLine::read(std::uint8_t* data, std::uint32_t count, std::uint32_t& received) {
    DWORD done = 0;
    const BOOL ok = ReadFile(portHandle_, data, count, &done, nullptr);
    received = done;
    return ok;
}

void Win32SerialLine::sleepMs(std::uint32_t milliseconds) {
    SleepEx(milliseconds, FALSE);
}

// The performance counter, not the tick count, which moves in steps of the system timer (15.6 ms): the
// address byte by break times its bits by it to the millisecond.
std::uint64_t Win32SerialLine::monotonicMs() {
    LARGE_INTEGER count{};
    LARGE_INTEGER frequency{};
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return std::uint64_t(count.QuadPart / frequency.QuadPart * 1000 +
                         count.QuadPart % frequency.QuadPart * 1000 / frequency.QuadPart);
}
