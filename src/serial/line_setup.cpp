#include "serial/line_setup.h"

namespace {

void applyLineSettings(LineSettings& settings, std::int32_t baud) {
    settings.BaudRate = std::uint32_t(baud);
    settings.fBinary = true;
    settings.fParity = false;
    settings.fOutxCtsFlow = false;
    settings.fOutxDsrFlow = false;
    settings.fDtrControl = kDtrControlDisable;
    settings.fDsrSensitivity = false;
    settings.fTXContinueOnXoff = true;
    settings.fOutX = false;
    settings.fInX = false;
    settings.fErrorChar = false;
    settings.fNull = false;
    settings.fRtsControl = kRtsControlDisable;
    settings.fAbortOnError = false;
    settings.ByteSize = 8;
    settings.Parity = kNoParity;
    settings.StopBits = kOneStopBit;
}

}  // namespace

void setUpLine(SerialLine& line, std::int32_t baud, LineSettings& settings, PortTimeouts& timeouts) {
    line.getCommState(settings);
    applyLineSettings(settings, baud);
    line.setCommState(settings);

    line.getCommTimeouts(timeouts);
    timeouts.ReadTotalTimeoutConstant = kPortReadTimeoutMs;
    line.setCommTimeouts(timeouts);
}
