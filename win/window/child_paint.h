// child_paint.h: the diagram window's picture: painting from the back buffer and scrolling
// (the scroll functions callers use are declared in child.h), as handlers of the procedure.
#pragma once
#include <windows.h>

#include "win/window/child.h"

struct Env;

// The back buffer's rectangle copied over the window.
void copyBufferToWindow(Env *env, const RECT &r);

namespace childmsg {
ChildMessageHandler paint, eraseBackground, hScroll, vScroll;
} // namespace childmsg
