// child_wm_command.h: the commands of a diagram window's context menus (WM_COMMAND).
#pragma once
#include <windows.h>

struct Env;

// Carries out the context-menu command of the id; returns 0.
int wm_command_child(HWND window, UINT id, Env *env);
