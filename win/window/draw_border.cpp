// draw_border.cpp: the diagram's black edge, and the grey margin strips outside the diagram.
#include "win/window/drawQ9Object.h"
#include "win/gdi_raii.h"
#include "model/env.h"
#include "model/objects.h"

using namespace drawdetail;

void drawBorderWin(Border *border, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2) {
    if (!border || !env) return;
    const Q9Rect &r = border->wRect;
    // Filled with the background: drawn first, the border clears the diagram area.
    onBoth(hdc(dc1), hdc(dc2), [&](HDC dc) {
        Selection p(dc, hpen(pen));
        Selection f(dc, hbrush(env->brushes[BRUSH_BACKGROUND]));
        return rectangle(dc, r.left, r.top, r.right, r.bottom) != 0;
    });
}

void drawMarginWin(Margin *m, Env *env, int strips, Q9Dc dc1, Q9Dc dc2) {
    if (!m || !env || !strips) return;
    onBoth(hdc(dc1), hdc(dc2), [&](HDC dc) {
        Selection p(dc, hpen(env->pens[PEN_PALE_GREY]));
        Selection f(dc, hbrush(env->brushes[BRUSH_PALE_GREY]));
        bool ok = true;
        auto strip = [&](const Q9Rect &r) { ok = rectangle(dc, r.left, r.top, r.right, r.bottom) && ok; };
        if (strips & 1) strip(m->top);
        if (strips & 2) strip(m->bottom);
        // The left strip starts below the top strip.
        if (strips & 4) strip(Q9Rect{m->left.left, m->top.bottom, m->left.right, m->left.bottom});
        if (strips & 8) strip(m->right);
        return ok;
    });
}
