#include "app/activity_lamp.h"

namespace {

// Fills the lamp with `brush`, outlined with the default pen, through a canvas of its own.
void drawLamp(WindowServices& window, Brush brush) {
    Canvas& canvas = window.acquireWindowCanvas();
    const SavedBrush kept = canvas.selectBrush(brush);
    canvas.roundRect(1, 1, 15, 15, 15, 15);
    canvas.restoreBrush(kept);
    window.releaseWindowCanvas(canvas);
}

}  // namespace

void ActivityLamp::exchangeStarted() {
    drawLamp(window_, Brush::Red);
}

void ActivityLamp::exchangeEnded() {
    drawLamp(window_, Brush::StockBlack);
}
