#include "app/port_open.h"

#include <string>

#include "serial/line_setup.h"

bool openPort(Context& ctx, std::int32_t baud) {
    std::string systemMessage;
    if (!ctx.line.open(ctx.app.portPath, systemMessage)) {
        ctx.window.messageBox(BoxOwner::None, systemMessage.c_str(), "GetLastError", BoxButtons::Ok,
                              BoxIcon::Information);
        ctx.window.messageBox(BoxOwner::None,
                              "There's an issue with the serial port; I can't find it!\n"
                              "I'm going to have to shut down now.",
                              "Serial port error", BoxButtons::Ok, BoxIcon::Error);
        ctx.window.requestEnd();
        return false;
    }
    setUpLine(ctx.line, baud, ctx.app.lineSettings, ctx.app.portTimeouts);
    return true;
}
