// draw_terminal.cpp: the terminal ring, an ellipse with a second one 4 model units inside.
#include "win/window/drawQ9Object.h"
#include "model/coords.h"
#include "model/objects.h"

using namespace drawdetail;

void drawTerminalShape(Terminal *t, Env *env, HDC w, HDC b) {
    const Q9Rect &r = t->wRect;
    const Q9View v = currentViewOf(env);
    const int64_t dx = distToWX(v, 4), dy = distToWY(v, 4);
    onBoth(w, b, [&](HDC dc) {
        BOOL outer = ellipse(dc, r.left, r.top, r.right, r.bottom);
        BOOL inner = ellipse(dc, r.left + dx, r.top + dy, r.right - dx, r.bottom - dy);
        return outer && inner;
    });
}
