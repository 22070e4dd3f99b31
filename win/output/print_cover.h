// print_cover.h: the diagram's picture on a report's cover page: the diagram drawn by its own
// drawing code into off-screen bitmaps through a copy of its window's Env, in print colours,
// and the part that holds the objects stretched onto the printer's page.
#pragma once
#include <windows.h>

#include "output/pagedevice.h"

struct Env;

// 1 when the picture of the diagram window was copied into the target on the printer's page.
// The window is not repainted meanwhile and shows the same view afterwards.
int print_diagram_picture(HDC printer, HWND diagramWindow, const Q9Rect &target);
// The report's cover picture over the printer's page device.
int printCoverPicture(PageDevice *device, Q9Window window, const Q9Rect &target);
