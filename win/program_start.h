// program_start.h: where a program named by a command line is found. A bare name comes from
// the program's folder, the system folder, the Windows folder or an absolute folder of PATH,
// never from the current folder; an absolute path is taken as it stands; a relative folder
// path is refused.
#pragma once
#include <windows.h>

#include <string>

// The full path of the command line's program into *path and the line to start it with (the
// path quoted, then the rest of the line unchanged) into *line. 0, or the system error to
// answer: ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND.
DWORD resolveProgramLine(const char *commandLine, std::wstring *path, std::wstring *line);
// The engine's answer (0 started, 1 no resources, 2 not a program, 3 not found, 4 path not
// found, 5 any other failure) for a system error of a start.
int programStartStatus(DWORD error);
