// textsearch_win.h: the window of the Tools menu's "Textsökning".
#pragma once
#include <windows.h>

// The window goes with the diagram window it belongs to.
void closeTextSearchOf(HWND diagram);
// The opener, the documents' private folder and the diagram window's closing entry; installed
// when the program starts.
void installTextSearch();
