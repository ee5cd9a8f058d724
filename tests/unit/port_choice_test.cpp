// A picked port that cannot be opened and an engine chosen with no port open: the plain program's boxes and
// ending, against workshop mode's one box, after which it runs on for another choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_dispatch.h"
#include "app/engine_commands.h"
#include "app/main_window.h"
#include "app/poll_tick.h"
#include "app/port_list.h"
#include "app/port_open.h"
#include "fakes/test_context.h"
#include "res/resource_ids.h"

namespace {

constexpr const char* kPlainEndText =
    "There's an issue with the serial port; I can't find it!\nI'm going to have to shut down now.";
constexpr int kPromptEntry = 0;
constexpr int kCom7Entry = 1;

// A program started in either mode whose list offers COM1 and COM7.
struct StartedProgram : TestContext {
    explicit StartedProgram(bool workshop) {
        app.workshop = workshop;
        devices.devices = {{DeviceEntry::Found, "Communications Port (COM7)"},
                           {DeviceEntry::Found, "USB Serial Port (COM1)"}};
        onCreate(ctx);
        window.events.clear();
    }

    bool pick(int entry) {
        window.selectedEntry = entry;
        return selectPort(ctx);
    }
};

TEST(PortChoice, APortThatCannotBeOpenedEndsThePlainProgramAndIsSaidInOneBoxInWorkshopMode) {
    struct Case {
        const char* name;
        bool workshop;
        const char* systemText;
        std::vector<std::string> boxTexts;
    };
    const Case cases[] = {
        {"plain, port missing",
         false,
         "The system cannot find the file specified.\r\n",
         {"The system cannot find the file specified.\r\n", kPlainEndText}},
        {"plain, access denied", false, "Access is denied.\r\n", {"Access is denied.\r\n", kPlainEndText}},
        {"workshop, port missing",
         true,
         "The system cannot find the file specified.\r\n",
         {"The port COM7 cannot be opened:\nThe system cannot find the file specified.\n\n"
          "Pick the cable's port in the list at the top left to try again."}},
        {"workshop, access denied",
         true,
         "Access is denied.\r\n",
         {"The port COM7 cannot be opened:\nAccess is denied.\n\n"
          "Pick the cable's port in the list at the top left to try again."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartedProgram program(c.workshop);
        program.line.openSucceeds = false;
        program.line.openFailureMessage = c.systemText;

        EXPECT_FALSE(program.pick(kCom7Entry));

        std::vector<std::string> texts;
        for (const RecordedBox& box : program.window.boxes) texts.push_back(box.text);
        EXPECT_EQ(texts, c.boxTexts);
        EXPECT_EQ(program.window.boxes.back().caption, kPortErrorCaption);
        EXPECT_EQ(program.window.boxes.back().icon, BoxIcon::Error);
        EXPECT_EQ(program.window.endRequests, c.workshop ? 0 : 1);
        // Workshop mode's list offers the choice again; the plain program leaves it as it ends.
        EXPECT_EQ(program.window.selectedEntry, c.workshop ? kPromptEntry : kCom7Entry);
        EXPECT_FALSE(program.app.portOpen);
        EXPECT_FALSE(program.line.isOpen());
        EXPECT_TRUE(program.line.appliedSettings.empty());
    }
}

TEST(PortChoice, WorkshopModeRunsOnAfterAFailedOpenUntilAPortOpens) {
    StartedProgram program(true);
    program.line.openSucceeds = false;
    program.pick(kCom7Entry);
    program.window.boxes.clear();

    // The engine waits for a port: the failed one is not open.
    runCommand(program.ctx, IDM_ENGINE_16V_NA);
    ASSERT_EQ(program.window.boxes.size(), 1u);
    EXPECT_EQ(program.window.boxes[0].caption, kNoPortCaption);
    EXPECT_TRUE(program.window.timerRunning);

    program.line.openSucceeds = true;
    EXPECT_TRUE(program.pick(kCom7Entry + 1));
    runCommand(program.ctx, IDM_ENGINE_16V_NA);

    EXPECT_EQ(program.line.openedPaths, (std::vector<std::string>{"\\\\.\\COM7", "\\\\.\\COM1"}));
    EXPECT_TRUE(program.app.portOpen);
    EXPECT_EQ(program.app.engineType, Engine16vNa);
    EXPECT_EQ(program.window.boxes.size(), 1u);
    EXPECT_EQ(program.window.endRequests, 0);
}

TEST(PortChoice, AnEngineChosenWithNoPortOpenAsksForThePortInWorkshopModeOnly) {
    struct Engine {
        int command;
        int engineType;
    };
    const Engine engines[] = {{IDM_ENGINE_16V_NA, Engine16vNa},
                              {IDM_ENGINE_16V_TURBO, Engine16vTurbo},
                              {IDM_ENGINE_20V_NA, Engine20vNa},
                              {IDM_ENGINE_20V_TURBO, Engine20vTurbo}};
    for (const bool workshop : {false, true}) {
        for (const Engine& engine : engines) {
            SCOPED_TRACE(std::string(workshop ? "workshop, " : "plain, ") + std::to_string(engine.command));
            StartedProgram program(workshop);

            runCommand(program.ctx, engine.command);
            pollTick(program.ctx);

            int portBoxes = 0;
            for (const RecordedBox& box : program.window.boxes) {
                if (box.caption != kNoPortCaption) continue;
                ++portBoxes;
                EXPECT_EQ(box.text, kNoPortText);
                EXPECT_EQ(box.owner, BoxOwner::MainWindow);
            }
            EXPECT_EQ(portBoxes, workshop ? 1 : 0);
            if (workshop) {
                // Nothing chosen, so the tick draws no fallback values: the dashboard stays at rest.
                EXPECT_EQ(program.window.boxes.size(), 1u);
                EXPECT_EQ(program.app.engineType, EngineNone);
                EXPECT_TRUE(program.window.titles.empty());
                EXPECT_EQ(program.window.canvasAcquisitions, 0);
            } else {
                EXPECT_EQ(program.app.engineType, engine.engineType);
                EXPECT_GT(program.window.canvasAcquisitions, 0);
            }
        }
    }
}

}  // namespace
