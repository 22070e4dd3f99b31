// host_win.h: the Win32 platform table of the portable core.
#pragma once
#include <windows.h>

// Installs the Win32 entries (MessageBoxW, ExitProcess, Beep, the module's folder, _wfopen ...).
void installWin32Host();
