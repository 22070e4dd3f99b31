// output_iface.h: output and exchange as the frame calls them: the postprocessors, the text
// commands by window message, the print module's leak report, and opening documents, mail
// addresses and registered programs through the shell. Until output is built there is no
// postprocessor and no text command; the shell openers are complete.
#pragma once
#include <windows.h>

void readPostprocessorFile();
void showPostprocessorMessages();
void runPostprocessor(const char *event, const char *argument);
void freePostprocessors();
// WM_COPYDATA of the main window: a command of 1,023 characters or more is ignored (0).
LRESULT on_wm_copydata(HWND window, WPARAM wParam, LPARAM lParam);
void report_unfreed_memory(HWND window);
// The "open" command of the file type from HKEY_CLASSES_ROOT into the buffer: 0 when found;
// non-zero (buffer unchanged) when none is registered.
int GetCmdFromReg(const char *fileType, char *command, int size);
// Opens a document with its associated program: 0 started, 1 empty or unbalanced quotes,
// 7 too long, 4 when the shell failed.
int OpenReference(const char *document);
// 0 when the shell opened a mail to the address, 1 for NULL, 4 on failure.
int OpenMailTo(const char *address);
