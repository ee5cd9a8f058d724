// The native program under test, in this process, and the ways a user reaches it: the port list, the menus,
// the window's pixels.
#pragma once

#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "qt/program_qt.h"

// One program with its own state. Its quit requests are noted instead of ending the test's event loop.
struct TestProgram {
    std::vector<int> quits;
    QtProgram program;

    explicit TestProgram(StartOptions options = {})
        : program(std::move(options), [this](int exitCode) { quits.push_back(exitCode); }) {}
};

// Lets the event loop run until the program has done what it was given (the commands handed to the line's
// thread, their boxes answered, and the news for the window taken). Fails the test after 60 s.
void settle(QtProgram& program);

// The index of the port-list entry with `text`, or -1.
int portEntryIndex(QtProgram& program, const std::string& text);

// Picks entry `index` as a user does: opens the list and clicks the entry.
void pickPortEntry(QtProgram& program, int index);

// Opens the popup of the menu bar called `popupText` and clicks its item `itemText`. Fails the test when
// the popup does not open or has no such item.
void chooseMenuItem(QtProgram& program, const QString& popupText, const QString& itemText);

// The client area as it is on screen now, the port list included.
QImage dashboardImage(QtProgram& program);

// Empty when the process runs in the locale LC_ALL names, as QApplication sets it from the environment (or
// LC_ALL is not set); else why not. A check run for that locale proves nothing without it and is skipped.
QString localeNotInForce();

// The fifteen requests of one 16V tick, in order.
extern const std::vector<std::uint8_t> kRequestsOfATick;

// True when `received` is whole ticks' requests in tick order, the last one possibly cut short.
bool inTickOrder(const std::vector<std::uint8_t>& received);
