// mainwnd_rmenu.h: the main window's right-button menu "RMenu" over the board, loaded once the
// main window stands, shown at the cursor by a right click or the menu key.
#pragma once
#include <windows.h>

// Loads the menu and gives its text templates' popup their command id; the main window holds it
// as the property "hRightButtonSubMenu".
void loadRightButtonMenu(HWND window);
// The menu's popup of the main window, NULL before it is loaded.
HMENU rightButtonMenu(HWND window);
// At the cursor, nothing when the menu is not loaded.
void showRightButtonMenu(HWND window);
// At the main window's end.
void freeRightButtonMenu(HWND window);
