// statuserr.h: user errors inside a diagram go to the status line with beeps and become the
// latest error message.
#pragma once
#include <windows.h>

#include "frame/diag.h"

void MsgToStatusBarF(int beeps, const char *diagramName, const char *format, ...) Q9_PRINTF(3, 4);
// The pointer in the window's client coordinates, and placed there; the diagram's cursor point.
void getCursorClientPos(POINT *point, HWND window);
void getCursorPoint(POINT *point, HWND diagramWindow);
void setCursorClientPos(int x, int y, HWND window);
