// mainwnd_close.h: the main window's close: the session written, every diagram window closed.
#pragma once
#include <windows.h>

LRESULT wm_close(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT l_wm_close(HWND window, WPARAM wParam, LPARAM lParam);
void closeAllChildrenFirst(HWND diagramWindow);
