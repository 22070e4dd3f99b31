// diagram_class.h: the window class "DiagramWindow" of the diagram windows, registered once at
// start.
#pragma once
#include <windows.h>

// 0, logged, when the system refuses the class.
ATOM MyChildRegisterClass(HINSTANCE instance);
