// child_window.h: the view of a diagram window: scroll bars that follow the zoom and the
// view centre, the zoom commands, centring on an object or a point with the cursor brought
// along, zoom to fit, the basket column of minimised windows and the main window's caption.
#pragma once
#include <windows.h>

#include <cstdint>

#include "q9types.h"

struct Env;
struct Q9Obj;

enum { HELICOPTER_MIN_HEIGHT = 100, HELICOPTER_MAX_HEIGHT = 1400 };

void zoomDiagramFixer(HWND hChild, int32_t dia_maxX, int32_t dia_maxY, int32_t width, int32_t length, int32_t height,
                      int32_t Px, int32_t Py);
// The scroll bars of the Env's window from its view.
void fixScrollBars(Env *env);
void setZoomButtons(HWND mainWindow, int32_t zoom);
int zoomToFitActive();
int zoomToFit(HWND window);
// The model box of the objects after the margin and the diagram object, widened by the margins
// and held inside the diagram's extent.
Q9Rect objectsBoundingBox(HWND window, int32_t mx, int32_t my);
// The closest zoom from start up that shows the box inside the client rectangle; -1 for an
// empty client rectangle.
int32_t fitZoom(const RECT &client, const Q9Rect &box, int32_t start);

int centerInDiagram(Env *env, Q9Obj *object, int moveCursor);
int centerOnPoint(Env *env, int32_t x, int32_t y);
// Model points; -1, -1 when refused.
Q9Point objectCenterPoint(const Q9Obj *object);
Q9Point cursorModelPoint(const Env *env);
void setScrollPositions(HWND window, int32_t x, int32_t y);

void setWindowCaption(HWND window, const char *path, int full);
void computeBasketRect(HWND mainWindow);
RECT basketRect();
void arrangeBasketWindows(HWND mainWindow, HWND excepted);
// The board paints the basket anew: a diagram window was minimised, restored or closed, and the
// basket shows only while one lies in it.
void redrawBasket(HWND mainWindow);
// The basket's rectangle as computeBasketRect left it.
void getBasketRect(RECT *rect);
