// lasterror.cpp: the box for a failed Win32 call, named from the program's own error table.
#include <windows.h>

#include "frame/win32err.h"
#include "win/frame/lasterror.h"

int show_last_error(const char *text) { return show_win32_error(text, GetLastError()); }
