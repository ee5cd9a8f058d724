#include "serial/port_open.h"

#include <string>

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

void openPort(Context& ctx, std::int32_t baud) {
    std::string systemMessage;
    if (!ctx.line.open(ctx.app.portPath, systemMessage)) {
        ctx.window.messageBox(BoxOwner::None, systemMessage.c_str(), "GetLastError", kBoxIconInformation);
        ctx.window.messageBox(BoxOwner::None,
                              "There's an issue with the serial port; I can't find it!\n"
                              "I'm going to have to shut down now.",
                              "Serial port error", kBoxIconError);
        ctx.window.requestEnd();
        return;
    }

    ctx.line.getCommState(ctx.app.lineSettings);
    applyLineSettings(ctx.app.lineSettings, baud);
    ctx.line.setCommState(ctx.app.lineSettings);

    ctx.line.getCommTimeouts(ctx.app.portTimeouts);
    ctx.app.portTimeouts.ReadTotalTimeoutConstant = kPortReadTimeoutMs;
    ctx.line.setCommTimeouts(ctx.app.portTimeouts);
}
