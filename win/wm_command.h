// wm_command.h: the commands of the main window "Q9": menus, accelerators, toolbar and the
// right-button menu. Always 1.
#pragma once
#include <windows.h>

LRESULT wm_command(HWND window, WPARAM wParam, LPARAM lParam);
// The help page a help command opens, NULL for another id.
const char *helpPageOfCommand(UINT id);
// 1 for the commands that act on the current diagram window.
int needsCurrentDiagram(UINT id);
