// host_win.h: the Win32 platform table of the portable core.
#pragma once

// Installs the Win32 entries (MessageBoxW, ExitProcess, Beep, the module's folder, _wfopen ...).
void installWin32Host();
