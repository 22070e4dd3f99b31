// app.h: the life of the process from its entry to its exit code.
#pragma once
#include <windows.h>

// Splits and parses the command line, runs the program when the line was taken; always 0.
int WinMain_entry(HINSTANCE instance, HINSTANCE previous, const char *commandLine, int show);
// The main window and its loop; the WM_QUIT message's wParam.
int WinMain_Q9(HINSTANCE instance, HINSTANCE previous, const char *files, int show);
// The frame's and the session's entries into the window table and the desktop.
void installFrameHooks();
// The program-wide tables in their fixed orders.
void initApplication();
void exitApplication();
// Builds the main window with its toolbar, menus and status bar, hidden (steps 1 to 8).
HWND createMainWindow(HINSTANCE instance);
// The message box when diagram windows are still registered at exit.
void auditChildrenAtExit();
