// diagram_iface.h: the diagram window and its services as the main window calls them: the
// window procedure of "DiagramWindow", opening a diagram, zoom to fit, the basket of minimized
// windows, the caption, the Window-menu list and the context help of the main window.
#pragma once
#include <windows.h>

#include "win/window/child_window.h"
#include "win/frame/menu_window_hndlr.h"
#include "win/window/open_diagram.h"

struct Env;
struct session_window;

LRESULT CALLBACK ChildWindowFunc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Frees the role and text records still listed in a destroyed diagram window's Env.
void releaseDiagramTexts(Env *env);
// F1 on the main window.
void mainWindowHelp(HWND window, HELPINFO *info);
