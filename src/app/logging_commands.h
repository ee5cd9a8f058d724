// The two items of the "&Logging" menu.
#pragma once

#include "app/context.h"

void switchLoggingOn(Context& ctx);
void switchLoggingOff(Context& ctx);
