// host_win.h: the Win32 platform table of the portable core.
#pragma once
#include <windows.h>

// Installs the Win32 entries (MessageBoxW, ExitProcess, Beep, the module's folder, _wfopen ...).
void installWin32Host();

#include <cstddef>
#include <string>

// The box for a name from the system that Windows-1252 cannot hold exactly, naming it as the
// system gave it.
void refuseUnholdableName(HWND owner, const wchar_t *name);
// A name from the system (a file, a folder, a value naming one) as the program's text: true
// when Windows-1252 holds it exactly and, with a size, it fits a field of that many bytes;
// otherwise the box that names it, `out` empty, and false. Nothing may be opened in its place.
bool nameFromWide(HWND owner, const wchar_t *name, std::string &out, std::size_t size = 0);

// Whether Windows-1252 holds the program folder's name exactly; when not, the box that says Q9
// cannot run there (the start then ends: every file of the program is found through it).
bool programFolderHeld();
// The process's command line in Windows-1252, each argument Windows-1252 cannot hold exactly
// taken out and refused with its box (once, the first time it is asked).
const std::string &heldCommandLine();
