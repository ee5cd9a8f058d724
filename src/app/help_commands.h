// "&About" and "&How do I...?" of workshop mode: each shows its text in a box, the guide the one for the
// system the program is built for (app/how_do_i_guide.h). In the plain program they do nothing, as their
// items are greyed there.
#pragma once

#include "app/context.h"

extern const char* const kAboutCaption;
extern const char* const kAboutText;
extern const char* const kHowDoICaption;

void showAbout(Context& ctx);
void showHowDoI(Context& ctx);
