// toolbar.h: the main window's toolbar: 14 buttons and 3 separators, the article combo box
// and the trace button placed on it.
#pragma once
#include <windows.h>
#include <commctrl.h>

enum ToolbarOperation { TOOLBAR_CREATE = 0, TOOLBAR_RESET = 1, TOOLBAR_FILL = 2, TOOLBAR_ENABLE = 3, TOOLBAR_DISABLE = 4 };

void toolbarCtl(int operation, UINT id);
HWND getToolbar();
void setToolbarInstance(HINSTANCE instance);
void setToolbarParent(HWND window);
