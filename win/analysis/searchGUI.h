// searchGUI.h: the list window "SearchGUI": its class, controls and layout, its window
// procedure (every user action becomes a command line), the view the bookkeeping shows its
// pages through, the reader and writer of its command loop, and the openers.
#pragma once
#include <windows.h>

#include "list/list.h"
#include "win/analysis/searchGUI_sortmarks.h"

struct ColumnTexts;
struct strlist;
struct ctrls;

// The view table, the openers and the frame's list-window entry, installed by the program at
// start.
void installListWindows();

// The window with its controls and page 0, or NULL (after its box) when it cannot be made.
HWND createSearchGUI(HWND diagram, HINSTANCE instance, const Q9List *rows, const char *titlePrefix);
LRESULT CALLBACK searchWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posts the list command kept while the loop of a closed list was ending, once it has ended.
void runDeferredListCommand();

// 1 when the message is a clipboard key (Ctrl+C, V, X) for an edit field of a list window,
// which the main window's accelerators must leave to the field.
int isListFieldClipboardKey(const MSG &message);
// Esc in a list window (no drop-down open): every running macro ends, the window stays. 1 when
// the key was taken.
int takeListWindowKey(const MSG &message);
