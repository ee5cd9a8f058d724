// "&About" and "&How do I...?" of workshop mode: each shows its text in a box. In the plain program they do
// nothing, as their items are greyed there.
#pragma once

#include "app/context.h"

extern const char* const kAboutCaption;
extern const char* const kAboutText;
extern const char* const kHowDoICaption;
extern const char* const kHowDoIText;

void showAbout(Context& ctx);
void showHowDoI(Context& ctx);
