// mainwnd_menuloop.h: the main window's state path while its menus are open and back on the board.
#pragma once
#include <windows.h>

// The state path back to "Ritbordet" (after start-up, a click, a menu loop's start).
void resetStatePathToBoard(HWND window);
// What a menu loop's start and end pass for item and flags, which name no entry.
enum { MENU_LOOP_START = -2, MENU_LOOP_END = -3 };
// The status line and state path through a menu loop: its start (WM_ENTERMENULOOP, menu nonzero
// for a popup over the board, else the menu bar), each entry the user moves to (WM_MENUSELECT: a
// title of the bar or of the system menu, an item of the menu) and its end (WM_EXITMENULOOP).
void menuSelectStatus(HWND window, UINT message, int item, int flags, LPARAM menu);
// The focus to the current diagram window, when there is one.
void focusCurrentChild();
// The first Esc or system key after a menu loop gives the focus back to the current diagram.
void refocusAfterMenuLoop();
