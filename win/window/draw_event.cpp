// draw_event.cpp: the event ellipse.
#include "win/window/drawQ9Object.h"
#include "model/objects.h"

using namespace drawdetail;

// Inscribes an ellipse in wRect, with whichever pen and brush the contexts already hold.
void drawEventShape(Event *e, Env *, HDC w, HDC b) {
    const Q9Rect &r = e->wRect;
    onBoth(w, b, [&](HDC dc) { return ellipse(dc, r.left, r.top, r.right, r.bottom) != 0; });
}
