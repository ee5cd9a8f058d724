// What a handler works with: the program's state and the platform services it reaches the system through.
#pragma once

#include "app/app_state.h"
#include "serial/device_list.h"
#include "serial/register_exchange.h"
#include "serial/serial_line.h"
#include "window/window_services.h"

struct Context {
    AppState& app;
    SerialLine& line;
    WindowServices& window;
    DeviceList& devices;
    // Hears of every register exchange, to flash the activity lamp.
    ExchangeObserver& activity;
};
