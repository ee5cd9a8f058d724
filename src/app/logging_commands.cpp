#include "app/logging_commands.h"

void switchLoggingOn(Context& ctx) {
    startLogging(ctx.app.dataLog, ctx.window);
}

void switchLoggingOff(Context& ctx) {
    stopLogging(ctx.app.dataLog, ctx.window);
}
