// Workshop mode's commands of a 20V session: the fault memory read into a box, cleared after a question and
// read again, the output-test sequence after a question and only while no group read shows revs, one box
// per actuator, and the measuring groups a tick reads.
#pragma once

#include "app/context.h"

// Runs session command `id` if it is one (IDM_FAULTS_20V, IDM_CLEAR_FAULTS_20V, IDM_OUTPUT_TESTS_20V,
// IDM_GROUP_20V_FIRST to IDM_GROUP_20V_LAST) in workshop mode, and returns whether it was.
bool runSession20vCommand(Context& ctx, int id);
