// child.h: what the diagram window procedure's parts share with the rest of the window side:
// its private messages, the shape of its handlers, scrolling, the full redraw and the cursor
// test. The handlers are declared by part: child_life.h, child_frame.h, child_paint.h,
// child_input.h and child_menuloop.h.
#pragma once
#include <windows.h>

#include <cstdint>

#include "win/window/diagram_iface.h"

struct Env;

enum { APP_INITIATE = 1, APP_SENDOBJECT = 2 };

// A handler of the diagram window procedure's table: the procedure's answer to the message.
// The Env is the window's own, never null.
using ChildMessageHandler = LRESULT(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam);

// The scrolling Ctrl flag (Ctrl held: line scrolls of 1 unit).
void setScrollCtrlFlag(int on);

// The whole diagram drawn again into both contexts and the buffer copied to the window.
void childFullRedraw(HWND window, Env *env);

// Scrolling in model units: the step of a line scroll, and the new position for a scroll code
// (the position itself when nothing moves).
int32_t scrollLineStep(int ctrl, int shift);
int32_t scrollTarget(int code, int32_t position, int32_t maximum, int32_t page, int32_t step, int32_t track);
// One scroll message's work on the Env; 1 when the view moved.
int scrollChild(HWND window, Env *env, int bar, int code);

int isCursorOverDiagram(HWND window, int report);
// The window about to be shown for the first time (nullptr after): its activation leaves the
// caption to the frame paint that follows.
void showingFirstTime(HWND window);
