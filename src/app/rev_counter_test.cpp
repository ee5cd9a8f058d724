#include "app/rev_counter_test.h"

#include <cstddef>
#include <iterator>

#include "app/diagnostic_commands.h"
#include "app/main_menu.h"
#include "ecu16v/rev_counter_sequence.h"

namespace {

constexpr const char* kConfirmation =
    "Ensure engine is stopped before continuing...\n"
    "This will test the rev counter. It should show 3750rpm for two seconds.\n"
    "Are you sure you want to do this?";
constexpr const char* kTestCaption = "Rev Counter test";

struct OutcomeMessage {
    RevCounterOutcome outcome;
    const char* caption;
    const char* text;
};

constexpr OutcomeMessage kOutcomeMessages[] = {
    {RevCounterOutcome::EngineRunning, kStopEngineCaption, kStopEngineText},
    {RevCounterOutcome::NoTestMode, kTestCaption, "ECU won't go into test mode"},
    {RevCounterOutcome::NoResponseToRequest, kTestCaption, "ECU did not respond to test request"},
    {RevCounterOutcome::Passed, kTestCaption, "Test completed successfully"},
    {RevCounterOutcome::Failed, kTestCaption, "ECU reports test failure"},
    {RevCounterOutcome::NoResult, kTestCaption, "ECU reported no result"},
};

// The table holds one row for each outcome, in the order of their values.
constexpr bool coversEveryOutcomeInOrder() {
    constexpr std::size_t count = std::size(kOutcomeMessages);
    if (count != std::size_t(RevCounterOutcome::NoResult) + 1) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (std::size_t(kOutcomeMessages[i].outcome) != i) return false;
    }
    return true;
}
static_assert(coversEveryOutcomeInOrder());

}  // namespace

void runRevCounterTest(Context& ctx) {
    if (!confirmCommand(ctx, kConfirmation)) return;
    // Ticks do nothing from here until the verdict's box has been closed.
    const int keptEngineType = ctx.app.engineType;
    ctx.app.engineType = EngineNone;
    showMenuStates(ctx);

    const RevCounterOutcome outcome = runRevCounterSequence(ctx.line, ctx.activity);
    const OutcomeMessage& message = kOutcomeMessages[std::size_t(outcome)];
    ctx.window.messageBox(BoxOwner::MainWindow, message.text, message.caption, BoxButtons::Ok, BoxIcon::None);

    ctx.app.engineType = keptEngineType;
    showMenuStates(ctx);
}
