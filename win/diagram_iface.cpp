// diagram_iface.cpp: the least diagram window: no diagram opens yet.
#include "diagram_iface.h"

#include "frame/sm_stack.h"

LRESULT CALLBACK ChildWindowFunc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

int openDiagram(HWND, const char *, int, int) {
    // The opener pushes "-!-" and the diagram's name; callers pop both after it.
    sm_push("-!-");
    sm_push("");
    return 0;
}

int zoomToFitActive() { return 0; }
void computeBasketRect(HWND) {}
void arrangeBasketWindows(HWND, HWND) {}
RECT basketRect() { return RECT{0, 0, 0, 0}; }

void setWindowCaption(HWND window, const char *, int) {
    (void)window;
}

void recolourEvents(HWND, Env *) {}
void releaseDiagramTexts(Env *) {}
int count_window_menu_entries() { return 0; }
void mainWindowHelp(HWND, HELPINFO *) {}
int collectSessionWindows(session_window *, int) { return 0; }
