// item_manager.h: the item manager dialog ("IDD_ITEM_MANAGER"): one row per item-handler
// library {type, library path, state}, edited in a list view with fields and buttons, read back
// into the caller's rows on OK.
#pragma once
#include <windows.h>

#include "list/list.h"
#include "win/control_ids.h"

// Non-zero after a successful OK, 0 after Avbryt, closing, or an OK that failed.
int openItemManagerDialog(Q9List *rows);
INT_PTR CALLBACK itemManagerDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
