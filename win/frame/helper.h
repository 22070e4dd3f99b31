// helper.h: help and text files under the program folder: html pages through the program the
// registry names for html, documents through the shell, plain text in the internal text
// window or the plain-text editor, and tips.
#pragma once
#include <windows.h>

#include "frame/helptext.h"

// kind a HelpKind (an html page's name may carry "#anchor"). Folder, name and extension may be
// NULL. 0, or the tip box's answer for HELP_TIP.
int openHelpFile(HWND owner, int id, const char *folder, const char *name, const char *extension, int kind);
// The page "Q9_General" of the help folder, whole.
extern const char *const kGeneralHelpPage;
void showGeneralHelp(HWND mainWindow);
// The one starter of outside programs. The command line's first word (double quotes honoured)
// is the program: an absolute path to a file, or a bare name from the program, system or
// Windows folder or an absolute PATH folder, never the current folder; a relative folder path
// is refused (frame/progstart.h). The rest of the line goes to it unchanged (to a batch file
// through the system's cmd, as startProgramAt). 0 when started, else the system's error code.
DWORD startCommandLine(const char *commandLine, int show);
// Starts the program named by its full path with the command line (already quoted; its first
// word, the program as written, gives way to the full path, quoted) and the show state, not
// waiting for it; 0 when started, else the error code. A batch file (".bat", ".cmd") starts
// through the system folder's cmd, whose line the caller built for cmd.
DWORD startProgramAt(const char *program, const char *commandLine, int show);
