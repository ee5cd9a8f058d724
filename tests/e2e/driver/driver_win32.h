// e2e-driver: a console program that finds the dashboard's main window (or the window of the class that
// E2E_WINDOW_CLASS names) from outside and drives it the way a user or another program would. Every
// subcommand prints its result on stdout and returns the process exit code: 0 on success, 1 on failure or
// time-out, 2 on bad arguments.
#pragma once

#include <windows.h>

#include <string>

namespace driver {

inline constexpr const char* kMainClass = "Tarvik ECU Monitor 409.1 kkl v0.4";
inline constexpr int kPortComboId = 30001;
inline constexpr DWORD kSendTimeoutMs = 5000;      // for the port list's messages
inline constexpr DWORD kHandlerTimeoutMs = 15000;  // for a message that runs a handler of the program
inline constexpr DWORD kBoxGoneTimeoutMs = 10000;  // for an answered box to close
inline constexpr DWORD kPollMs = 50;

enum Exit { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

// The main window, or null when the program has none (yet).
HWND findMainWindow();

// The main window; when there is none, says so on stderr and returns null.
HWND requireMainWindow();

// Text of a window whose class name is known to be ANSI; read without sending it a message.
std::string windowText(HWND window);

// One line of output; line feeds and tabs inside a field are written as \n and \t.
std::string escaped(const std::string& text);

// Subcommands: argv holds the arguments after the subcommand's name.
int waitWindow(int argc, char** argv);  // until the main window is shown
int origin(int argc, char** argv);
int title(int argc, char** argv);
int command(int argc, char** argv);      // posted: returns at once
int sendCommand(int argc, char** argv);  // sent: returns once the program has handled it
int ping(int argc, char** argv);         // does the window answer a sent message in time?
int close(int argc, char** argv);
int selectPort(int argc, char** argv);
int portEntries(int argc, char** argv);
int boxes(int argc, char** argv);
int answerBox(int argc, char** argv);  // returns once the answered box is gone
int waitBox(int argc, char** argv);
// box-room <caption>: the open box's window width and the width its caption needs between the title bar's
// buttons, "WIDTH NEEDED".
int boxRoom(int argc, char** argv);
int menu(int argc, char** argv);
int menuChecks(int argc, char** argv);  // the check marks of the running program's menu, by command id
int liveMenu(int argc, char** argv);    // the running program's menu bar, as menu prints a template
int openFile(int argc, char** argv);    // may another program open this file for reading now?

}  // namespace driver
