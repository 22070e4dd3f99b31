// selfcheck_win.h: the diagram self-checks as the diagram window procedure runs them around
// its messages (only with the debug option).
#pragma once
#include <windows.h>

struct Env;

// The checks of the window's record when the window still exists and is a diagram window.
void runChildDiagramChecks(HWND window, Env *env);
