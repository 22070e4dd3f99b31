// mainwnd_menuloop.h: the main window's state path while its menus are open and back on the board.
#pragma once
#include <windows.h>

// The state path back to "Ritbordet" (after start-up, a click, a menu loop's start).
void resetStatePathToBoard(HWND window);
void menuSelectStatus(HWND window, UINT message, int item, int flags, LPARAM menu);
// The focus to the current diagram window, when there is one.
void focusCurrentChild();
// The first Esc or system key after a menu loop gives the focus back to the current diagram.
void refocusAfterMenuLoop();
