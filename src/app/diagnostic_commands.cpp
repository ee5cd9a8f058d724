#include "app/diagnostic_commands.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "app/hex_message.h"
#include "app/main_menu.h"
#include "app/rev_counter_test.h"
#include "ecu16v/diagnostic_exchanges.h"
#include "ecu16v/engine_motion.h"
#include "res/resource_ids.h"

namespace {

constexpr std::size_t kMaxReadoutBytes = 16;

// Where a readout keeps the bytes it has just read.
using KeepBytes = void (*)(AppState& app, std::span<const std::uint8_t> bytes);

void keepRamFaults(AppState& app, std::span<const std::uint8_t> bytes) {
    app.faultBytes = {bytes[0], bytes[1], bytes[2]};
}

template <std::size_t N, std::array<std::uint8_t, N> AppState::*kept>
void keepIn(AppState& app, std::span<const std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), (app.*kept).begin());
}

struct Readout {
    int commandId;
    std::uint8_t firstRegister;
    std::size_t count;
    const char* format;
    const char* caption;
    KeepBytes keep;
};

// The readouts: showRamFaults, showEepromFaults, showLifeCounts and showImmobiliserStatus.
constexpr Readout kReadouts[] = {
    {IDM_RAM_FAULTS, 15, 3, "Ram 1: %2.2x\nRam 2: %2.2x\nRam 3: %2.2x", "Errors currently in RAM (hex)",
     keepRamFaults},
    {IDM_EEPROM_FAULTS, 29, 3, "Eeprom 1: %2.2x\nEeprom 2: %2.2x\nEeprom 3: %2.2x",
     "Errors currently in EEPROM (hex)", keepIn<3, &AppState::eepromFaults>},
    {IDM_LIFE_COUNTS, 32, 16,
     "Throttle:\t\t%2.2x\nPressure:\t\t%2.2x\nLambda:\t\t%2.2x\nWater temp:\t%2.2x\nKnock:\t\t%2.2x\n"
     "Air temp:\t\t%2.2x\nMixture:\t\t%2.2x\nVAE (ICV):\t%2.2x\nRPM:\t\t%2.2x\nRAM:\t\t%2.2x\n"
     "Digimatic:\t\t%2.2x\nN/D:\t\t%2.2x\nEeprom:\t\t%2.2x\nEprom:\t\t%2.2x\nSequence:\t%2.2x\nCam:\t\t%2.2x",
     "Error life counts (Hex)", keepIn<16, &AppState::lifeCounts>},
    {IDM_IMMOBILISER, 113, 3, "Univas:\t%2.2x\nEevas:\t%2.2x\nCrdvas:\t%2.2x", "Immobiliser status bytes",
     keepIn<3, &AppState::immobiliserStatus>},
};

// Each format has one field for each byte its readout reads, and the bytes fit the readout's buffer.
constexpr bool fieldsMatchBytes(const Readout& readout) {
    const std::string_view format = readout.format;
    std::size_t fields = 0;
    for (std::size_t at = format.find(kHexByteField); at != std::string_view::npos;
         at = format.find(kHexByteField, at + 1))
        ++fields;
    return fields == readout.count && readout.count <= kMaxReadoutBytes;
}
static_assert(std::all_of(std::begin(kReadouts), std::end(kReadouts), fieldsMatchBytes));

struct ConfirmedCommand {
    int commandId;
    const char* text;
    std::uint8_t code;
    // How long the ECU runs the actuator, as the confirmation says; 0 for the clear command, which moves
    // none.
    std::uint32_t runsForMs;
};

constexpr std::uint32_t kSecondMs = 1000;

// The clear command and the ten actuator tests.
constexpr ConfirmedCommand kConfirmedCommands[] = {
    {IDM_CLEAR_FAULTS,
     "Ensure engine is stopped before continuing...\n"
     "This command will clear the error data on the engine management unit.\n"
     "Are you sure that's what you want to do?",
     0x86, 0},
    {IDM_TEST_FUEL_PUMP,
     "Ensure engine is stopped before continuing...\n"
     "This will test the fuel pump for thirty seconds.\n"
     "Are you sure you want to do this?",
     0x80, 30 * kSecondMs},
    {IDM_TEST_INJECTORS,
     "Ensure engine is stopped before continuing...\n"
     "This will test each injector five times for five seconds.\n"
     "Are you sure you want to do this?",
     0x81, 4 * 5 * kSecondMs},  // each of the four injectors in turn
    {IDM_TEST_POWER_MODULE_1,
     "Ensure engine is stopped before continuing...\n"
     "This will test the spark coil for five seconds.\n"
     "Are you sure you want to do this?",
     0x82, 5 * kSecondMs},
    {IDM_TEST_VAE,
     "Ensure engine is stopped before continuing...\n"
     "This will test the VAE (aka the ICR) for five seconds.\n"
     "Are you sure you want to do this?",
     0x83, 5 * kSecondMs},
    {IDM_TEST_OVERBOOST,
     "Ensure engine is stopped before continuing...\n"
     "This will test the overboost valve for 5 seconds.\n"
     "Assuming you have a turbo, of course.\n"
     "Are you sure you want to do this?",
     0x84, 5 * kSecondMs},
    {IDM_TEST_POWER_MODULE_2,
     "Ensure engine is stopped before continuing...\n"
     "This will test powermodule two, whatever that is, for five seconds.\n"
     "Are you sure you want to do this?",
     0x85, 5 * kSecondMs},
    {IDM_TEST_INJECTOR_1,
     "Ensure engine is stopped before continuing...\n"
     "This will test injector 1 five times in five seconds.\n"
     "Are you sure you want to do this?",
     0x8C, 5 * kSecondMs},
    {IDM_TEST_INJECTOR_2,
     "Ensure engine is stopped before continuing...\n"
     "This will test injector 2 five times in five seconds.\n"
     "Are you sure you want to do this?",
     0x8D, 5 * kSecondMs},
    {IDM_TEST_INJECTOR_3,
     "Ensure engine is stopped before continuing...\n"
     "This will test injector 3 five times in five seconds.\n"
     "Are you sure you want to do this?",
     0x8E, 5 * kSecondMs},
    {IDM_TEST_INJECTOR_4,
     "Ensure engine is stopped before continuing...\n"
     "This will test injector 4 five times in five seconds.\n"
     "Are you sure you want to do this?",
     0x8F, 5 * kSecondMs},
};

template <typename Row, std::size_t N>
const Row* rowOf(const Row (&table)[N], int id) {
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [id](const Row& row) { return row.commandId == id; });
    return found == std::end(table) ? nullptr : found;
}

}  // namespace

bool runDiagnosticCommand(Context& ctx, int id) {
    if (rowOf(kReadouts, id) != nullptr) {
        showReadout(ctx, id);
    } else if (rowOf(kConfirmedCommands, id) != nullptr) {
        confirmAndSend(ctx, id);
    } else if (id == IDM_TEST_REV_COUNTER) {
        runRevCounterTest(ctx);
    } else {
        return false;
    }
    return true;
}

void showReadout(Context& ctx, int id) {
    const Readout* readout = rowOf(kReadouts, id);
    if (readout == nullptr) return;
    std::array<std::uint8_t, kMaxReadoutBytes> buffer{};
    const std::span<std::uint8_t> bytes(buffer.data(), readout->count);
    if (readRegisterGroup(ctx.line, ctx.activity, readout->firstRegister, bytes) == 0) {
        // Bytes that never came are no faults: nothing is kept, and the lamps stay as they are.
        ctx.window.messageBox(BoxOwner::MainWindow, kNoAnswerText, readout->caption, BoxButtons::Ok,
                              BoxIcon::Error);
        return;
    }
    readout->keep(ctx.app, bytes);
    const std::string text = fillHexFormat(readout->format, bytes);
    ctx.window.messageBox(BoxOwner::MainWindow, text.c_str(), readout->caption, BoxButtons::Ok,
                          BoxIcon::Information);
}

bool confirmCommand(Context& ctx, const char* text) {
    return ctx.window.messageBox(BoxOwner::MainWindow, text, "Think twice :)", BoxButtons::YesNo,
                                 BoxIcon::Question) == BoxAnswer::Yes;
}

namespace {

// Workshop mode: whether the engine stands still for an actuator test; tells the user when not.
bool engineReadStill(Context& ctx, const std::string& caption) {
    switch (readEngineMotion(ctx.line, ctx.activity)) {
        case EngineMotion::Stopped:
            return true;
        case EngineMotion::Turning:
            ctx.window.messageBox(BoxOwner::MainWindow, kStopEngineText, kStopEngineCaption, BoxButtons::Ok,
                                  BoxIcon::None);
            return false;
        case EngineMotion::Silent:
            break;
    }
    ctx.window.messageBox(BoxOwner::MainWindow, kNoAnswerText, caption.c_str(), BoxButtons::Ok,
                          BoxIcon::Error);
    return false;
}

}  // namespace

void confirmAndSend(Context& ctx, int id) {
    const ConfirmedCommand* command = rowOf(kConfirmedCommands, id);
    if (command == nullptr || !confirmCommand(ctx, command->text)) return;
    const std::string name = menuItemName(id);
    const bool actuatorTest = command->runsForMs > 0;
    if (ctx.app.workshop && actuatorTest && !engineReadStill(ctx, name)) return;
    if (!sendCommandCode(ctx.line, ctx.activity, command->code)) {
        ctx.window.messageBox(BoxOwner::MainWindow, kNoAnswerText, name.c_str(), BoxButtons::Ok,
                              BoxIcon::Error);
        return;
    }
    if (ctx.app.workshop && actuatorTest) {
        ctx.app.runningTest = RunningTest{name, ctx.line.monotonicMs() + command->runsForMs};
    }
}
