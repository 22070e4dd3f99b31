// item_manager.h: the item manager dialog ("IDD_ITEM_MANAGER"): one row per item-handler
// library {type, library path, state}, edited in a list view with fields and buttons, read back
// into the caller's rows on OK.
#pragma once
#include <windows.h>

#include "list/list.h"

enum {
    ITEM_MANAGER_LIST = 42200,
    ITEM_MANAGER_GROUP = 42108,
    ITEM_MANAGER_TYPE_LABEL = 42300,
    ITEM_MANAGER_TYPE = 42000,
    ITEM_MANAGER_PATH_LABEL = 42301,
    ITEM_MANAGER_PATH = 42001,
    ITEM_MANAGER_BROWSE = 42102,
    ITEM_MANAGER_ACTIVE = 42103,
    ITEM_MANAGER_OFF = 42104,
    ITEM_MANAGER_ADD = 42105,
    ITEM_MANAGER_UPDATE = 42106,
    ITEM_MANAGER_DELETE = 42107,
    ITEM_MANAGER_OK = 42101,
    ITEM_MANAGER_CANCEL = 42100,
};

// Non-zero after a successful OK, 0 after Avbryt, closing, or an OK that failed.
int openItemManagerDialog(Q9List *rows);
INT_PTR CALLBACK itemManagerDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void addItemHandlerRow(HWND listView, const char *type, const char *path, const char *stateText);
