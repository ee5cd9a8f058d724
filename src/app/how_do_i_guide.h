// The text of "&How do I...?": what this program can do and how, with the advice of the system it runs on
// and the files that come with it there.
#pragma once

#include <string>

#include "app/host_system.h"

// The guide for `system`: the paragraphs for every system and those for `system`, in reading order.
std::string howDoIText(HostSystem system);
