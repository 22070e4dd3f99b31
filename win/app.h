// app.h: the life of the process from its entry to its exit code.
#pragma once
#include <windows.h>

// Splits and parses the command line, runs the program when the line was taken; always 0.
int WinMain_entry(HINSTANCE instance, HINSTANCE previous, const char *commandLine, int show);
// The frame's and the session's entries into the window table and the desktop.
void installFrameHooks();
