#include "app/poll_tick.h"

#include "app/session_20v.h"
#include "ecu16v/conversions.h"
#include "ecu16v/live_registers.h"

void pollTick(Context& ctx) {
    AppState& app = ctx.app;
    if (app.engineType == EngineNone) return;
    if (app.workshop && app.engineType == Engine20vTurbo) tickSession20v(ctx);
    if (app.engineType == Engine16vNa || app.engineType == Engine16vTurbo) {
        readLiveRegisters(ctx.line, ctx.activity, app.rawRegisters, app.faultBytes);
        app.liveValues = convertLiveValues(
            app.rawRegisters, app.engineType == Engine16vNa ? PressureSensor::Na : PressureSensor::Turbo);
    }

    Canvas& dashboardDC = ctx.window.acquireWindowCanvas();
    redrawPointers(dashboardDC, app.gauges, app.liveValues);
    // The full paint runs before the tick goes on, while the tick still holds the window's canvas.
    if (takeFaultChange(app.faultBytes, app.lastFaultBytes)) ctx.window.repaintNow();
    ctx.window.releaseWindowCanvas(dashboardDC);

    // Last: the gauges now hold this tick's values, clamped, which the percent columns report.
    if (app.dataLog.loggingOn) writeLogLine(app.dataLog, app.liveValues, app.faultBytes, app.gauges);
}
