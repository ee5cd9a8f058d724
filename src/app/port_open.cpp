#include "app/port_open.h"

#include "serial/line_setup.h"
#include "serial/port_name.h"

const char* const kPortErrorCaption = "Serial port error";

namespace {

// The system's texts end in a line break on Windows; the box adds its own.
std::string withoutTrailingBlanks(std::string text) {
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

void endForPortError(Context& ctx, const std::string& systemMessage) {
    ctx.window.messageBox(BoxOwner::None, systemMessage.c_str(), "GetLastError", BoxButtons::Ok,
                          BoxIcon::Information);
    ctx.window.messageBox(BoxOwner::None,
                          "There's an issue with the serial port; I can't find it!\n"
                          "I'm going to have to shut down now.",
                          kPortErrorCaption, BoxButtons::Ok, BoxIcon::Error);
    ctx.window.requestEnd();
}

}  // namespace

std::string portNotOpenedText(const char* portPath, const std::string& systemMessage) {
    return "The port " + portDisplayName(portPath) + " cannot be opened:\n" +
           withoutTrailingBlanks(systemMessage) +
           "\n\nPick the cable's port in the list at the top left to try again.";
}

bool openPort(Context& ctx, std::int32_t baud) {
    std::string systemMessage;
    ctx.app.portOpen = ctx.line.open(ctx.app.portPath, systemMessage);
    if (!ctx.app.portOpen) {
        if (ctx.app.workshop) {
            ctx.window.messageBox(BoxOwner::MainWindow,
                                  portNotOpenedText(ctx.app.portPath, systemMessage).c_str(),
                                  kPortErrorCaption, BoxButtons::Ok, BoxIcon::Error);
        } else {
            endForPortError(ctx, systemMessage);
        }
        return false;
    }
    setUpLine(ctx.line, baud, ctx.app.lineSettings, ctx.app.portTimeouts);
    return true;
}
