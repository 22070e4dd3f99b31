// child_wm_command.h: the commands of a diagram window's context menus (WM_COMMAND).
#pragma once
#include <windows.h>

struct Env;

// Carries out the command whose id is the low word of wParam; returns 0.
int wm_command_child(HWND window, WPARAM wParam, LPARAM lParam, Env *env);
