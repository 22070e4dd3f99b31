// textsearch_win.h: the window of the Tools menu's "Textsökning".
#pragma once
#include <windows.h>

// The opener, the documents' private folder and the diagram window's closing entry; installed
// when the program starts.
void installTextSearch();
