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
// The shell openers live in openReference.h; included here for the callers of this header.
#include "openReference.h"
