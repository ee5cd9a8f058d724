#include "app/link_up_commands.h"

#include <cstdio>

#include "app/session_20v.h"
#include "ecu20v/link_up.h"

namespace {

struct InformationBox {
    const char* text;  // a format when the box shows a value
    const char* caption;
};

constexpr const char* kWakeUpTitle = "%d returned";
constexpr InformationBox kInitialisingBox{"Initialising comms to ECU", "20v/vt"};
constexpr InformationBox kAddressEchoBox{"got %d chars", "5 baud rx"};
constexpr InformationBox kKeywordAnswerBox{"Engine ID code: %.2x %.2x %.2x %.2x %.2x %.2x", "ID response"};

void show(Context& ctx, const InformationBox& box, const char* text) {
    ctx.window.messageBox(BoxOwner::MainWindow, text, box.caption, BoxButtons::Ok, BoxIcon::Information);
}

}  // namespace

void wakeUp20vNa(Context& ctx) {
    const bool written = sendWakeUpByte(ctx.line, ctx.app.lineSettings);
    char title[32];
    std::snprintf(title, sizeof title, kWakeUpTitle, written ? 1 : 0);
    ctx.window.setTitle(title);
    readWakeUpAnswer(ctx.line, ctx.app.lineSettings);
}

void linkUp20vTurbo(Context& ctx) {
    show(ctx, kInitialisingBox, kInitialisingBox.text);

    // The ECU waits for no box: the whole exchange runs at line speed, and the boxes tell of it afterwards.
    // In workshop mode the session stays, carried by the ticks while the boxes are open.
    if (ctx.app.workshop) waitForNewAddress(ctx);
    const std::uint32_t echoed = sendAddressByte(ctx.line, ctx.app.lineSettings, ctx.app.portTimeouts);
    KeywordAnswer answer{};
    const std::uint32_t received = readKeywordAnswer(ctx.line, ctx.app.portTimeouts, answer);
    const bool usable = keywordAnswerUsable(answer, received);
    if (usable && ctx.app.workshop) {
        openTurboSession(ctx, answer);
    } else if (usable) {
        exchangeIdentification(ctx.line, ctx.app.blockState, answer);
    }

    char text[64];
    std::snprintf(text, sizeof text, kAddressEchoBox.text, int(echoed));
    show(ctx, kAddressEchoBox, text);
    std::snprintf(text, sizeof text, kKeywordAnswerBox.text, unsigned(answer[0]), unsigned(answer[1]),
                  unsigned(answer[2]), unsigned(answer[3]), unsigned(answer[4]), unsigned(answer[5]));
    show(ctx, kKeywordAnswerBox, text);
    if (ctx.app.workshop) showLinkUpOutcome(ctx, answer, received);
}
