// textsearch_win.h: the window of the Tools menu's "Textsökning".
#pragma once
#include <windows.h>

// The window while it exists, else NULL.
HWND textSearchWindow();
// The opener and the documents' private folder; installed when the program starts.
void installTextSearch();
