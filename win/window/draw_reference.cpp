// draw_reference.cpp: the reference ellipse.
#include "win/window/drawQ9Object.h"
#include "model/objects.h"

using namespace drawdetail;

// Draws the same shape as an event: an ellipse bounded by wRect, in the selected pen and brush.
void drawReferenceShape(Reference *ref, Env *, HDC w, HDC b) {
    const Q9Rect &r = ref->wRect;
    onBoth(w, b, [&](HDC dc) { return ellipse(dc, r.left, r.top, r.right, r.bottom) != 0; });
}
