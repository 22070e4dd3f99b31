// mainwnd_menuloop.h: the main window's state path while its menus are open and back on the board.
#pragma once
#include <windows.h>

// The state path back to "Ritbordet" (after start-up, a click, a menu loop's start).
void resetStatePathToBoard(HWND window);
// The status line and state path through a menu loop: its start (a popup over the board or the
// menu bar), each entry the user moves to (a title of the bar or of the system menu, an item),
// and its end.
void menuLoopEntered(HWND window, bool boardPopup);
void menuItemSelected(HWND window, UINT item, UINT flags, HMENU menu);
void menuLoopExited();
// The focus to the current diagram window, when there is one.
void focusCurrentChild();
// The first Esc or system key after a menu loop gives the focus back to the current diagram.
void refocusAfterMenuLoop();
