// child_frame.h: the diagram window's frame: activation, moving and sizing, the caption's
// clicks and the system menu's restore, as handlers of the procedure.
#pragma once
#include <windows.h>

#include "win/window/child.h"

struct Env;

// The main window of a diagram window: its owner, or the program's main window.
HWND mainWindowOf(HWND window);
// Forgets where the window stood before its caption double click enlarged it (at its end).
void forgetEnlarged(HWND window);

namespace childmsg {
ChildMessageHandler windowPosChanged, size, sizing, move, ncActivate, activate, ncHitTest, ncLButtonDown, ncLButtonUp,
    ncLButtonDblClk, sysCommand, getMinMaxInfo;
} // namespace childmsg
