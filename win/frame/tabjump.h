// tabjump.h: tab-jump lists. The main loop does no dialog navigation, so a modeless window keeps
// its focusable controls in TAB order in the window property "tabJumpList" and subclasses each
// with a tab-jump procedure that moves the focus to the next or previous enabled one. The list
// is a pointer list read in pairs: a control, then the procedure it had before.
//
// Each window's own tab-jump procedure (what TAB, Ctrl+TAB and the like do) is its own; these
// are the operations they share.
#pragma once
#include <windows.h>

#include <cstdint>

#include "list/list.h"

// A new empty list (room for 32 entries, growing), or NULL.
Q9List *createTabJumpList();
// Subclasses the control with the procedure and appends {control, former procedure}; 1, or 0
// (nothing entered) without a control or when the subclassing gave no former procedure.
int tabJumpAdd(Q9List *list, WNDPROC procedure, HWND control);
// The same, the pair put at the even index (later pairs move back); past the end it appends.
int tabJumpInsert(Q9List *list, WNDPROC procedure, HWND control, uint32_t index);
// The element index of the control's pair (the last when it stands twice), -1 when not listed.
int tabJumpIndexOf(const Q9List *list, HWND control);
// The procedure the control of the pair at the index had, NULL for a bad index.
WNDPROC tabJumpFormerProc(const Q9List *list, int index);
// The control to focus after the pair at the index: the next enabled one of the list (the
// previous one while Shift is held), wrapping around; NULL with fewer than two pairs or when
// no other control is enabled.
HWND tabJumpNext(const Q9List *list, int index);
// The same with the direction given (shift 1 backwards), for callers that know it.
HWND tabJumpNextFrom(const Q9List *list, int index, int backwards);
// Gives every control its former procedure back, the last subclassed first.
void restoreSubclassProcs(Q9List *list);
// The list of the window's property, NULL when it has none.
Q9List *tabJumpListOf(HWND window);
// Takes the property off the window and off its grandparent, restores the controls and frees
// the list. 1 when there was a list.
int destroyTabJumpList(HWND window);
