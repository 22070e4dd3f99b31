// mainwnd_startup.h: the main window's start-up: the session read back, the command line's files
// or the start without files, and the start-up menu.
#pragma once
#include <windows.h>

// The greying and command ids of start-up (its step 7).
void patchStartupMenu(HWND window);

void subcommand_x(HWND window, WPARAM wParam, const char *files);
struct SessionPlacement;
void subcommand_x_raise_session(HWND window, SessionPlacement *placement);
void subcommand_x_no_param(HWND window, WPARAM wParam, const char *files, int groupOpened);
int startWithoutFiles(HWND window);
// The command start-up leaves for after its boxes (the dialog of a lone recent folder's diagrams
// or groups), 0 for none; taken once. Posted from inside start-up it would come while a later
// box of start-up (the tip of the day) is up, and nothing starts under a box.
UINT takeStartupCommand();
void openCommandLineFiles(HWND window, const char *files);
