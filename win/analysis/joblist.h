// joblist.h: the job list and the sum window: list windows whose procedures handle their own
// controls and notices and pass everything else to the search window's, and their openers.
#pragma once
#include <windows.h>

#include "list/list.h"

struct Env;
struct strlist;

// The openers and the views of the job and sum windows, and the report windows' services.
void installJobSumWindows();

HWND createJobGUI(HWND diagram, HINSTANCE instance, const Q9List *rows, const char *titlePrefix);
LRESULT CALLBACK jobWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HWND openSumWindow(HWND diagram, HINSTANCE instance, const Q9List *rows, const char *titlePrefix);
LRESULT CALLBACK sumWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Finds the row's object by its TYP and NAMN and centres the diagram on it; NULL (after its
// box) without one.
struct Q9Obj;
Q9Obj *ObjectCenter(Env *env, const Q9List *row);
// "Tryck F1 på menyvalet ..." with the item's and its menu's names from the main menu.
const char *menuHelpHintFor(HWND owner, UINT command);
