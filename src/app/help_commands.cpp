#include "app/help_commands.h"

#include "res/version.h"

const char* const kAboutCaption = "About Tarvik ECU Monitor";
const char* const kAboutText =
    "Tarvik ECU Monitor\n"
    "Version " ECU_VERSION_TEXT
    "\n"
    "\n"
    "An engine dashboard for the 16V and 20V ECUs over a K-line (kkl) serial cable.\n"
    "\n"
    "Licensed under the GNU General Public License, version 3 or (at your option) any later version.\n"
    "It comes with no warranty.";

const char* const kHowDoICaption = "How do I...?";
const char* const kHowDoIText =
    "Connect: plug the K-line (kkl) cable into the PC and the car's diagnostic socket, switch the "
    "ignition on, then pick the cable's port in the list at the top left.\n"
    "\n"
    "Watch the engine: choose it in the Engine menu (16V NA or 16V Turbo). The gauges and lamps then "
    "follow the ECU twice a second. If the title says \"No answer from the ECU\", check the ignition and "
    "the cable. 20V NA and 20V Turbo wake a 20V ECU and show what it answers.\n"
    "\n"
    "Log a drive: Logging > Logging on writes \"engine details.csv\" in the folder the program was "
    "started from, a line every half second, until Logging off. Each Logging on starts the file afresh.\n"
    "\n"
    "See a log again: open it in the log viewer, which charts every value against time. On Windows it is "
    "ecu-log-view.exe (ecu-log-view-32bit.exe on 32-bit Windows) in this program's folder: drop the log on "
    "it or on its window, or use its File > Open. On Linux it is ecu-log-view, \"Tarvik ECU Log Viewer\" "
    "in the menu.\n"
    "\n"
    "Workshop commands (16V engine chosen): Error codes reads the fault memories, the fault ages and the "
    "immobiliser status, and clears the fault memory. Active testing drives one actuator: the fuel pump "
    "runs, injectors click and inject fuel, the coil's power modules fire, the idle valve and the "
    "overboost valve move. On a running engine that upsets or stops it, and injected fuel can flood a "
    "cylinder: run the tests with the engine stopped and the ignition on. The rev-counter test needs "
    "the engine stopped.\n"
    "\n"
    "On Linux: serial ports belong to the group dialout. Join it once with\n"
    "sudo usermod -aG dialout \"$USER\"\n"
    "and log in again.";

void showAbout(Context& ctx) {
    if (!ctx.app.workshop) return;
    ctx.window.messageBox(BoxOwner::MainWindow, kAboutText, kAboutCaption, BoxButtons::Ok,
                          BoxIcon::Information);
}

void showHowDoI(Context& ctx) {
    if (!ctx.app.workshop) return;
    ctx.window.messageBox(BoxOwner::MainWindow, kHowDoIText, kHowDoICaption, BoxButtons::Ok,
                          BoxIcon::Information);
}
