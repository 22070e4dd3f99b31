// draw_store.cpp: the store pentagon.
#include "win/window/drawQ9Object.h"
#include "model/objects.h"

using namespace drawdetail;

// Draws the store's five window points as one closed polygon, using each context's currently
// selected pen and brush.
void drawStoreShape(Store *s, Env *, HDC w, HDC b) {
    POINT p[5];
    for (int i = 0; i < 5; ++i) p[i] = POINT{gdiCoord(s->wPentagon[i].x), gdiCoord(s->wPentagon[i].y)};
    onBoth(w, b, [&](HDC dc) { return Polygon(dc, p, 5) != 0; });
}
