// statuserr.h: user errors inside a diagram go to the status line with beeps and become the
// latest error message; and the cursor position helpers.
#pragma once
#include <windows.h>

#include "frame/diag.h"

void childMsgToStatusBar(int beeps, const char *format, ...) Q9_PRINTF(2, 3);
void MsgToStatusBarF(int beeps, const char *diagramName, const char *format, ...) Q9_PRINTF(3, 4);
