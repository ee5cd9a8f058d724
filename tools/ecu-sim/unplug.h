// A pulled cable: the pty and its link vanish for a while, then come back at the same path as a new pty,
// as a USB serial adapter does when it is pulled out and plugged in again.
#pragma once

#include <signal.h>

#include <string>

#include "pty_link.h"
#include "sim_options.h"
#include "simulator.h"

namespace ecusim {

// Whether the cable is due to be pulled now: --unplug-after-ms has passed since the first request.
bool unplugDue(const SimOptions& options, const Simulator& simulator);

// Closes the link, waits --unplug-ms (or until `stopRequested` is set by a signal that waitMask lets in),
// then opens a new pty at the same link path and hands it to the simulator. Notes both moments in the
// transcript. Returns an error text when the link cannot be made again, else empty.
std::string pullCableForAWhile(PtyLink& link, Simulator& simulator, const SimOptions& options,
                               const sigset_t* waitMask, const volatile sig_atomic_t& stopRequested);

}  // namespace ecusim
