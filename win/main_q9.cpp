// main_q9.cpp: the process entry. The wide command line is taken as the program's Windows-1252
// text; the life of the process is in app.cpp.
#include <windows.h>

#include "frame/utility.h"
#include "win/app.h"
#include "win/frame/host_win.h"
#include "win/program_tables.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR, int show) {
    installProgramTables();
    if (!programFolderHeld()) return 1;
    // After the program's own name; every argument that cannot be held is refused and left out.
    const std::string &line = heldCommandLine();
    return WinMain_entry(instance, previous, argumentStart(line.c_str(), 1, 1 << 30), show);
}
