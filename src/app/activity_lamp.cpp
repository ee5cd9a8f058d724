#include "app/activity_lamp.h"

namespace {
// Outlined with the default pen.
void drawLamp(Canvas& canvas) {
    canvas.roundRect(1, 1, 15, 15, 15, 15);
}
}  // namespace

void ActivityLamp::exchangeStarted() {
    canvas_ = &window_.acquireWindowCanvas();
    kept_ = canvas_->selectBrush(Brush::Red);
    drawLamp(*canvas_);
}

void ActivityLamp::exchangeEnded() {
    if (canvas_ == nullptr) return;
    canvas_->selectBrush(Brush::StockBlack);
    drawLamp(*canvas_);
    canvas_->restoreBrush(kept_);
    window_.releaseWindowCanvas(*canvas_);
    canvas_ = nullptr;
}
