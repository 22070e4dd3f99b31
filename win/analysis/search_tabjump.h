// search_tabjump.h: the list windows' own tab-jump procedure with its create and destroy, on the
// shared operations of tabjump.h. TAB as a character moves the focus; Ctrl+TAB is the control's.
#pragma once
#include <windows.h>

#include "list/list.h"

// A new list set as the window's "tabJumpList", before its controls are made; NULL when there
// is none (the window then works without TAB movement).
Q9List *createSearchTabJumpList(HWND window);
// Takes the property off the window and its grandparent, gives the controls their procedures
// back and frees the list; 1 when there was one.
int destroySearchTabJumpList(HWND window);
// The list is the parent's, else the grandparent's (a combo's edit field).
LRESULT CALLBACK searchTabJumpProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
