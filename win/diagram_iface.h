// diagram_iface.h: the diagram window and its services as the main window calls them: the
// window procedure of "DiagramWindow", opening a diagram, zoom to fit, the basket of minimized
// windows, the caption, the event colours of the timer, the Window-menu list and the context
// help of the main window. Until the diagram window is built no diagram opens: openDiagram
// refuses, and the rest has nothing to act on.
#pragma once
#include <windows.h>

struct Env;
struct session_window;

LRESULT CALLBACK ChildWindowFunc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Opens the file of the session record's path in a new diagram window; 1 on success.
int openDiagram(HWND owner, const char *path, int flags, int activate);
int zoomToFitActive();
void computeBasketRect(HWND mainWindow);
void arrangeBasketWindows(HWND mainWindow, HWND none);
RECT basketRect();
// The main window's caption with the group path (full: 1) or its name part (0).
void setWindowCaption(HWND window, const char *path, int full);
// One second passed: recolours the current diagram's events whose time point passed.
void recolourEvents(HWND diagramWindow, Env *env);
// Frees the role and text records still listed in a destroyed diagram window's Env.
void releaseDiagramTexts(Env *env);
// Zoom buttons after a zoom change.
int count_window_menu_entries();
// The session records of the open diagram windows, at most max; their number.
int collectSessionWindows(session_window *out, int max);
// F1 on the main window.
void mainWindowHelp(HWND window, HELPINFO *info);
