// diagram_iface.h: the diagram window and its services as the main window reaches them: the
// window procedure of "DiagramWindow", opening a diagram, zoom to fit, the basket of minimized
// windows, the caption and the Window-menu list.
#pragma once
#include <windows.h>

#include "win/window/child_window.h"
#include "win/frame/menu_window_hndlr.h"
#include "win/window/open_diagram.h"

struct Env;
struct session_window;

LRESULT CALLBACK ChildWindowFunc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The frame's table of the diagram windows (win/frame/frame_hooks.h), filled with these.
void installFrameDiagramWindows();
