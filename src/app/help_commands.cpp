#include "app/help_commands.h"

#include "app/how_do_i_guide.h"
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

void showAbout(Context& ctx) {
    if (!ctx.app.workshop) return;
    ctx.window.messageBox(BoxOwner::MainWindow, kAboutText, kAboutCaption, BoxButtons::Ok,
                          BoxIcon::Information);
}

void showHowDoI(Context& ctx) {
    if (!ctx.app.workshop) return;
    ctx.window.messageBox(BoxOwner::MainWindow, howDoIText(kHostSystem).c_str(), kHowDoICaption,
                          BoxButtons::Ok, BoxIcon::Information);
}
