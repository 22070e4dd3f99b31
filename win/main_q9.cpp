// main_q9.cpp: the process entry. The wide command line is taken as the program's Windows-1252
// text; the life of the process is in app.cpp.
#include <windows.h>

#include "win/app.h"
#include "win/program_tables.h"
#include "win/wtext.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int show) {
    installProgramTables();
    std::string line = fromWide(commandLine);
    return WinMain_entry(instance, previous, line.c_str(), show);
}
