// macro_console.h: what the command language needs of the window side: the developer's output
// console beside a list window, and the message pump and the nested wait of a list window's
// reader, which keep the whole program alive while a command line is awaited or a macro runs.
#pragma once
#include <windows.h>

#include "analysis/searchgui.h"

struct macro_client;

enum { LIST_COMMAND_COMBO = SEARCH_COMMAND_COMBO }; // the list window's command input, given the focus

// Only with -debug: the console opens at the owner's right and is kept in *console, the
// client's trace is switched on and the owner's command input gets the focus. A window with
// no place for a console (console NULL) gets the "Initieringsfel för macro" box instead.
void openMacroOutConsole(HWND owner, macro_client *client, HWND *console);
// The console's top-left corner to the owner's top-right corner; position only.
void placeOutConsole(HWND owner, HWND console);
// The text at the console's caret, then a line break. 0, or 1 without console or text.
int writeOutConsole(HWND console, const char *text);

// Dispatches what the thread's queue holds now, each message first offered to the main
// window's accelerators, until the window is gone. On the quit message the window is
// destroyed, the quit posted again (so the main loop ends too) and the pump ends.
void pumpMessages(HWND window);

enum MacroWaitEnd { MACRO_WAIT_STOPPED, MACRO_WAIT_INPUT, MACRO_WAIT_WORK, MACRO_WAIT_QUIT, MACRO_WAIT_GONE };
// The reader's wait: while the client's queue holds lines it answers work at once, so queued
// lines (the start commands) run before any input the messages bring; else what is pending is
// pumped first, so a running macro never holds the program still; then messages are taken and dispatched until the client's running flag is
// cleared, its input is ready, work is pending, the quit message comes (handled as by
// pumpMessages) or the owner is gone. Returns which.
int waitForMacroInput(HWND owner, macro_client *client);
