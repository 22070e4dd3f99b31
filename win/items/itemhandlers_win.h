// itemhandlers_win.h: the Win32 side of the item-handler libraries (loading by full path
// through LoadLibraryExW, installed before start-up reads the item list). The lists themselves
// are items/handlers.h.
#pragma once
#include <windows.h>

#include "items/handlers.h"

// The loader table and the item manager dialog of items/handlers.h; installed when the
// program starts (before the item list is read), callable again.
void installWin32ItemLibraries();
