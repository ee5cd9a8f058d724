#include "qt/screen_paced_lamp_qt.h"

ScreenPacedLamp::ScreenPacedLamp(ExchangeObserver& lamp, QtWindowServices& services)
    : lamp_(lamp), services_(services) {
    runEnd_.setSingleShot(true);
    runEnd_.setInterval(0);
    QObject::connect(&runEnd_, &QTimer::timeout, [this] { shownLit_ = false; });
}

void ScreenPacedLamp::exchangeStarted() {
    lamp_.exchangeStarted();
    // Refused within a frame of the window's last paint; the next exchange's start tries again.
    if (shownLit_ || !services_.showHeldDrawingNow()) return;
    shownLit_ = true;
    runEnd_.start();
}

void ScreenPacedLamp::exchangeEnded() {
    lamp_.exchangeEnded();
}
