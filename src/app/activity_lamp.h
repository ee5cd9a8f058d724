// The activity lamp: a disc in the window's top-left corner, red while an exchange with the ECU runs.
#pragma once

#include "serial/register_exchange.h"
#include "window/window_services.h"

class ActivityLamp final : public ExchangeObserver {
  public:
    explicit ActivityLamp(WindowServices& window) : window_(window) {}

    // Lights the lamp.
    void exchangeStarted() override;
    // Puts the lamp out.
    void exchangeEnded() override;

  private:
    WindowServices& window_;
};
