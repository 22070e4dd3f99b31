// program_start.h: the Win32 side of finding a program (frame/progstart.h): the system's
// folders and whether a file or a folder is there, installed with the platform table.
#pragma once
#include <windows.h>

// Fills the table of frame/progstart.h with the Win32 services.
void installProgramServices();
// The engine's answer (0 started, 1 no resources, 2 not a program, 3 not found, 4 path not
// found, 5 any other failure) for a system error of a start.
int programStartStatus(DWORD error);
