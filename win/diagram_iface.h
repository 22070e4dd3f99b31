// diagram_iface.h: the diagram window and its services as the main window calls them: the
// window procedure of "DiagramWindow", opening a diagram, zoom to fit, the basket of minimized
// windows, the caption, the event colours of the timer, the Window-menu list, the session
// records of the open windows and the context help of the main window.
#pragma once
#include <windows.h>

#include "child_window.h"
#include "menu_window_hndlr.h"
#include "open_diagram.h"

struct Env;
struct session_window;

LRESULT CALLBACK ChildWindowFunc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// One second passed: recolours the current diagram's events whose time point passed.
void recolourEvents(HWND diagramWindow, Env *env);
// Frees the role and text records still listed in a destroyed diagram window's Env.
void releaseDiagramTexts(Env *env);
// The session records of the open diagram windows, at most max; their number.
int collectSessionWindows(session_window *out, int max);
// F1 on the main window.
void mainWindowHelp(HWND window, HELPINFO *info);
