#include "app/engine_commands.h"

#include "app/link_up_commands.h"
#include "app/main_menu.h"
#include "app/session_20v.h"
#include "serial/line_setup.h"

const char* const kNoPortCaption = "No port open";
const char* const kNoPortText =
    "Pick the cable's port in the list at the top left first, then choose the engine.";

namespace {

struct EngineVariant {
    EngineType engineType;
    const char* title;
    const GaugeScale* pressureScale;     // null: the gauges stay as they are and nothing is repainted
    void (*setUpEcuLink)(Context& ctx);  // what the variant does on the line once chosen
};

// A 20V command leaves the line at 4800 baud with DTR raised (and a 2000 ms read time-out after the Turbo
// link-up); the 16V exchange needs the settings that opening the port gave it back.
void restore16vLine(Context& ctx) {
    setUpLine(ctx.line, ctx.app.baudRate, ctx.app.lineSettings, ctx.app.portTimeouts);
    ctx.line.lowerDtr();
}

constexpr EngineVariant k16vNa{Engine16vNa, "Tarvik ECU Monitor 409.1 kkl v0.4 - 16V NA", &kNaPressureScale,
                               restore16vLine};
constexpr EngineVariant k16vTurbo{Engine16vTurbo, "Tarvik ECU Monitor 409.1 kkl v0.4 - 16V Turbo",
                                  &kTurboPressureScale, restore16vLine};
constexpr EngineVariant k20vNa{Engine20vNa, "Tarvik EMU Monitor V0.3 - 20V NA", nullptr, wakeUp20vNa};
constexpr EngineVariant k20vTurbo{Engine20vTurbo, "Tarvik EMU Monitor V0.3 - 20V Turbo", nullptr,
                                  linkUp20vTurbo};

constexpr const EngineVariant* kVariants[] = {&k16vNa, &k16vTurbo, &k20vNa, &k20vTurbo};

void chooseEngine(Context& ctx, const EngineVariant& variant) {
    // With no port open the ECU cannot answer, and the gauges would show the exchange's fallback values.
    if (ctx.app.workshop && !ctx.app.portOpen) {
        ctx.window.messageBox(BoxOwner::MainWindow, kNoPortText, kNoPortCaption, BoxButtons::Ok,
                              BoxIcon::Information);
        return;
    }
    endSession20v(ctx);
    ctx.app.engineType = variant.engineType;
    // A new choice starts afresh with whatever ECU is there.
    ctx.app.ecuContact = EcuContact::Unknown;
    showMenuStates(ctx);
    ctx.window.setTitle(variant.title);
    if (const GaugeScale* s = variant.pressureScale) {
        ctx.app.gauges[PressureGauge].setScale(s->minValue, s->maxValue, s->majorStep, s->minorStep,
                                               s->highAlarm, s->highWarn, s->lowWarn, s->lowAlarm);
        ctx.window.repaintNow();
    }
    variant.setUpEcuLink(ctx);
}

}  // namespace

void choose16vNa(Context& ctx) {
    chooseEngine(ctx, k16vNa);
}
void choose16vTurbo(Context& ctx) {
    chooseEngine(ctx, k16vTurbo);
}
void choose20vNa(Context& ctx) {
    chooseEngine(ctx, k20vNa);
}
void choose20vTurbo(Context& ctx) {
    chooseEngine(ctx, k20vTurbo);
}

const char* engineTitle(int engineType) {
    for (const EngineVariant* variant : kVariants) {
        if (variant->engineType == engineType) return variant->title;
    }
    return kAppTitle;
}
