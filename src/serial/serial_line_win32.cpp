#include "serial/serial_line_win32.h"

namespace {

std::string systemErrorText(DWORD code) {
    char* buffer = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text = buffer ? buffer : "";
    LocalFree(buffer);
    return text;
}

}  // namespace

bool Win32SerialLine::open(const char* path, std::string& systemMessage) {
    portHandle_ = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (portHandle_ != INVALID_HANDLE_VALUE) return true;
    systemMessage = systemErrorText(GetLastError());
    return false;
}

void Win32SerialLine::close() {
    if (portHandle_ != nullptr && portHandle_ != INVALID_HANDLE_VALUE) CloseHandle(portHandle_);
}

bool Win32SerialLine::getCommState(LineSettings& s) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(portHandle_, &dcb)) return false;
    driverState_ = dcb;
    s.BaudRate = dcb.BaudRate;
    s.fBinary = dcb.fBinary;
    s.fParity = dcb.fParity;
    s.fOutxCtsFlow = dcb.fOutxCtsFlow;
    s.fOutxDsrFlow = dcb.fOutxDsrFlow;
    s.fDtrControl = std::uint8_t(dcb.fDtrControl);
    s.fDsrSensitivity = dcb.fDsrSensitivity;
    s.fTXContinueOnXoff = dcb.fTXContinueOnXoff;
    s.fOutX = dcb.fOutX;
    s.fInX = dcb.fInX;
    s.fErrorChar = dcb.fErrorChar;
    s.fNull = dcb.fNull;
    s.fRtsControl = std::uint8_t(dcb.fRtsControl);
    s.fAbortOnError = dcb.fAbortOnError;
    s.XonLim = dcb.XonLim;
    s.XoffLim = dcb.XoffLim;
    s.ByteSize = dcb.ByteSize;
    s.Parity = dcb.Parity;
    s.StopBits = dcb.StopBits;
    s.XonChar = dcb.XonChar;
    s.XoffChar = dcb.XoffChar;
    s.ErrorChar = dcb.ErrorChar;
    s.EofChar = dcb.EofChar;
    s.EvtChar = dcb.EvtChar;
    return true;
}

bool Win32SerialLine::setCommState(const LineSettings& s) {
    DCB dcb = driverState_;
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = s.BaudRate;
    dcb.fBinary = s.fBinary;
    dcb.fParity = s.fParity;
    dcb.fOutxCtsFlow = s.fOutxCtsFlow;
    dcb.fOutxDsrFlow = s.fOutxDsrFlow;
    dcb.fDtrControl = s.fDtrControl;
    dcb.fDsrSensitivity = s.fDsrSensitivity;
    dcb.fTXContinueOnXoff = s.fTXContinueOnXoff;
    dcb.fOutX = s.fOutX;
    dcb.fInX = s.fInX;
    dcb.fErrorChar = s.fErrorChar;
    dcb.fNull = s.fNull;
    dcb.fRtsControl = s.fRtsControl;
    dcb.fAbortOnError = s.fAbortOnError;
    dcb.XonLim = s.XonLim;
    dcb.XoffLim = s.XoffLim;
    dcb.ByteSize = s.ByteSize;
    dcb.Parity = s.Parity;
    dcb.StopBits = s.StopBits;
    dcb.XonChar = s.XonChar;
    dcb.XoffChar = s.XoffChar;
    dcb.ErrorChar = s.ErrorChar;
    dcb.EofChar = s.EofChar;
    dcb.EvtChar = s.EvtChar;
    return SetCommState(portHandle_, &dcb);
}

bool Win32SerialLine::getCommTimeouts(PortTimeouts& t) {
    COMMTIMEOUTS c{};
    if (!GetCommTimeouts(portHandle_, &c)) return false;
    t = {c.ReadIntervalTimeout, c.ReadTotalTimeoutMultiplier, c.ReadTotalTimeoutConstant,
         c.WriteTotalTimeoutMultiplier, c.WriteTotalTimeoutConstant};
    return true;
}

bool Win32SerialLine::setCommTimeouts(const PortTimeouts& t) {
    COMMTIMEOUTS c{t.ReadIntervalTimeout, t.ReadTotalTimeoutMultiplier, t.ReadTotalTimeoutConstant,
                   t.WriteTotalTimeoutMultiplier, t.WriteTotalTimeoutConstant};
    return SetCommTimeouts(portHandle_, &c);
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
