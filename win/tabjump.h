// tabjump.h: TAB and Shift+TAB between the controls of a modeless window, which the main loop
// does not move itself: the window's "tabJumpList" holds its controls in TAB order, each with
// the procedure it had before it was subclassed, in pairs {control, former procedure}.
#pragma once
#include <windows.h>

#include "list/list.h"

// Subclasses the control with the procedure and appends the pair; 0 when there is no control
// or no former procedure (nothing entered then).
int tabJumpAdd(Q9List *list, WNDPROC procedure, HWND control);
// The same, the pair inserted at the even index (appended past the end).
int tabJumpInsert(Q9List *list, WNDPROC procedure, HWND control, uint32_t index);
// The control after (Shift held: before) the pair at the index that exists and is enabled,
// wrapping round; NULL when none is, or with fewer than two pairs.
HWND tabJumpNext(const Q9List *list, int index);
// The former procedure of every control given back.
void restoreSubclassProcs(Q9List *list);
// The index of the control's last pair, -1 when it is not listed.
int tabJumpIndex(const Q9List *list, HWND control);
// The former procedure of the control, NULL when it is not listed.
WNDPROC tabJumpFormerProc(const Q9List *list, HWND control);

// ---- the list windows' copy ------------------------------------------------------------------
Q9List *createSearchTabJumpList(HWND window);
// Removes the property from the window and its grandparent, gives the procedures back and
// frees the list; 1 when there was one.
int destroySearchTabJumpList(HWND window);
LRESULT CALLBACK searchTabJumpProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
