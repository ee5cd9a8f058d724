// The line settings the far side of a pseudo-terminal was last given, as its master sees them.
#pragma once

struct PtySettings {
    unsigned speed = 0;  // bits per second
    bool twoStopBits = false;
    bool softwareFlowControl = false;  // XON/XOFF both ways
};

// All zero and false when the settings cannot be read.
PtySettings ptySettings(int masterFd);
