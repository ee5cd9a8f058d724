#include "serial/register_exchange.h"

namespace {

// The pause between the request and the reads, the same for every request.
constexpr std::uint32_t kRequestPauseMs = 10;

// The activity lamp: a disc in the client area's top-left corner, outlined with the default pen.
void drawActivityLamp(Canvas& canvas) {
    canvas.roundRect(1, 1, 15, 15, 15, 15);
}

}  // namespace

std::uint8_t readRegister(Context& ctx, std::uint8_t request, std::uint8_t fallback) {
    std::uint8_t reply = 0;
    // A late answer of an earlier exchange must never be taken for this one's echo or answer.
    ctx.line.purgeReceive();

    Canvas& canvas = ctx.window.acquireWindowCanvas();
    SavedBrush kept = canvas.selectBrush(Brush::Red);
    drawActivityLamp(canvas);

    ctx.line.write(&request, 1, ctx.app.bytesWritten);
    ctx.line.sleepMs(kRequestPauseMs);
    ctx.app.bytesRead = 0;
    ctx.line.read(&reply, 1, ctx.app.bytesRead);  // the interface's echo of the request
    ctx.line.read(&reply, 1, ctx.app.bytesRead);  // the ECU's answer
    if (ctx.app.bytesRead == 0) reply = fallback;

    canvas.selectBrush(Brush::StockBlack);
    drawActivityLamp(canvas);
    canvas.restoreBrush(kept);
    ctx.window.releaseWindowCanvas(canvas);
    return reply;
}
