// Sends what the program has queued for the window system (an area put on screen, for instance) to the
// display server at once, as the event loop does before it waits, without waiting for an answer. Needed where
// a paint happens while the event loop is held: Qt's Wayland platform sends a painted frame only at the
// loop's next turn. Does nothing on a platform with no display server.
#pragma once

void flushDisplayConnection();
