// drawboard.h: the drawing board of the main window ("Ritbordet") and the status bar writer.
#pragma once
#include <windows.h>

HWND getStatusBar();
void setStatusBar(HWND bar);
// Splits the bar into its six parts across the window's client width.
void fitStatusParts(HWND window);
// While one lives, status texts are stored at once but painted when messages are next read:
// a stretch that writes many texts (opening a diagram) paints the bar once, not once a text.
struct StatusPaintHold {
    StatusPaintHold();
    ~StatusPaintHold();
    StatusPaintHold(const StatusPaintHold &) = delete;
    StatusPaintHold &operator=(const StatusPaintHold &) = delete;
};
// Paints what the bar waits to paint, now, even while texts are held: for a text that must be
// seen before a long stretch without messages (the read of a diagram file).
void paintStatusBarNow();
// Puts the Win32 status bar behind the core's status-line layer and lock mark.
void installStatusBarWriter();
void showLayerSetInStatus(unsigned layers, int part);

int paintDrawingBoard(HWND window, WPARAM wParam, LPARAM lParam);
// Names the symbol under the cursor in part 0 (window NULL: blanks a remembered one).
void showSymbolUnderCursor(HWND window, int reset);
