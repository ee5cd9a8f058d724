// The port name in a port-list entry's text, and the device path built from it.
#pragma once

// Finds the first "COM" (in any letter case) directly followed by a decimal digit in `entryText` and writes
// the device path of that port, \\.\COM and the whole digit run, into `portPath`. Returns false and leaves
// `portPath` as it was when the text holds no such name, or when the port number has more digits than the
// path can hold.
bool portPathFromEntry(const char* entryText, char (&portPath)[12]);
