// itemhandlers_win.h: the Win32 side of the item-handler libraries (loading by full path
// through LoadLibraryExW, installed before start-up reads the item list) and the cursors that
// start-up loads beside them. The lists themselves are items/handlers.h.
#pragma once
#include <windows.h>

#include "items/handlers.h"

void loadCursors();
HCURSOR arrowCursor();
HCURSOR crossCursor();
// The loader table and the item manager dialog of items/handlers.h; installed when the
// program starts (before the item list is read), callable again.
void installWin32ItemLibraries();
