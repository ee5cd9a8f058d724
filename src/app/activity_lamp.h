// The activity lamp: a disc in the window's top-left corner, red while an exchange with the ECU runs.
#pragma once

#include "serial/register_exchange.h"
#include "window/window_services.h"

class ActivityLamp final : public ExchangeObserver {
  public:
    explicit ActivityLamp(WindowServices& window) : window_(window) {}

    // Takes the window's canvas and lights the lamp; the canvas is held until the exchange ends.
    void exchangeStarted() override;
    // Puts the lamp out, gives the canvas its brush back and releases it.
    void exchangeEnded() override;

  private:
    WindowServices& window_;
    Canvas* canvas_ = nullptr;
    SavedBrush kept_{};
};
