// diagram_class.cpp: the class of the diagram windows: their procedure, the double clicks they
// take, a device context of their own and a pale yellow background.
#include "win/window/diagram_class.h"

#include "frame/diag.h"
#include "win/window/diagram_iface.h"

ATOM MyChildRegisterClass(HINSTANCE instance) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
    c.lpfnWndProc = ChildWindowFunc;
    c.hInstance = instance;
    c.hIcon = LoadIconW(instance, L"Q9ICON");
    c.hbrBackground = CreateSolidBrush(RGB(235, 235, 156));
    c.lpszClassName = L"DiagramWindow";
    ATOM atom = RegisterClassExW(&c);
    if (!atom) blirt("frame", 1, "MyChildRegisterClass", "RegisterClassEx failed");
    return atom;
}
